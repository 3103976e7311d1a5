// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/StackingPolicy.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace kestrum {

// Keeps one override-redirect top-level window above the managed windows that overlap it. A
// window manager restacks only the windows it manages, and raising one of them (a click into it,
// maximising, fullscreen) puts it above everything, override-redirect windows included; nothing
// tells the covered window. This watches the stacking of the root's children on a connection of
// its own and raises the window again whenever a viewable managed window, or a manager's frame
// holding one, overlaps it from above. Other programs' override-redirect windows (menus,
// tooltips) stay above it, and so do this program's own dialogs, also inside a manager's frame.
// Raising takes no focus.
//
// It never waits for the server: requests go out and their replies are taken as they arrive.
// Any number of stacking events costs at most one look per interval, and when another window
// keeps raising itself over this one, the raises hold off for a while, doubling up to a minute.
class X11StayAbove final : public QObject {
    Q_OBJECT

public:
    struct Timing {
        int lookIntervalMs = 250;
        RestackLimits backoff;
    };

    // displayName empty: $DISPLAY.
    explicit X11StayAbove(const QByteArray& displayName = {}, QObject* parent = nullptr);
    X11StayAbove(const QByteArray& displayName, Timing timing, QObject* parent = nullptr);
    ~X11StayAbove() override;

    // The window to keep above; 0 stops guarding.
    void guard(std::uint32_t window);
    bool connected() const { return m_connection != nullptr; }
    // How often the window was raised again.
    quint64 raises() const { return m_raises; }
    // How often the stacking was looked at.
    quint64 looks() const { return m_looks; }
    // Whether raising holds off because another window keeps raising itself.
    bool holding() const;
    // Looks at the stacking as soon as the interval and a hold allow.
    void lookSoon();

Q_SIGNALS:
    // A look ended; whether it raised the window.
    void looked(bool restacked);

private:
    struct Look;
    using Handler = std::function<void(void* reply)>;

    void pump();
    void listen(bool on);
    void fail();
    template <typename Cookie> void expect(Cookie cookie, Handler handler);
    void startLook();
    void climb(std::uint32_t window, int depth);
    void requestDetails();
    void requestFrameContents();
    void settle();
    void finish(bool restacked);
    void stepDone();

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_window = 0;
    // The ids Qt's connection hands out: (id & mask) == base.
    std::uint32_t m_ownBase = 0;
    std::uint32_t m_ownMask = 0;
    std::uint32_t m_clientListAtom = 0;
    Timing m_timing;
    RestackBackoff m_backoff;
    QElapsedTimer m_clock;
    QTimer m_next;
    qint64 m_lastLookAt = -(qint64(1) << 40);
    bool m_dirty = false;
    bool m_listening = false;
    bool m_pumping = false;
    bool m_pumpAgain = false;
    // Replies awaited, in the order the requests went out.
    struct Pending {
        unsigned int sequence;
        Handler handler;
    };
    std::deque<Pending> m_pending;
    std::unique_ptr<Look> m_look;
    quint64 m_raises = 0;
    quint64 m_looks = 0;
};

} // namespace kestrum
