// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pointer.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>

#include <cstdint>
#include <limits>

struct xcb_connection_t;
class QSocketNotifier;

namespace kestrum {

class Clock;

// The X pointer, read through a connection of its own. The hover poll asks 30 times a second, so
// the position and buttons are cached: XInput2 raw motion and button events on the root mark the
// cache stale, and only then (or once it is older than kMaxCacheAge) is the server asked again.
// An idle pointer thus costs no round trip per poll. The same events wake a poll that stopped;
// a warp sends none, so the panel reports its crossings through invalidate().
class X11Pointer final : public QObject, public Pointer {
    Q_OBJECT

public:
    // A warp (XWarpPointer, as `xdotool mousemove` or a window manager does it) moves the pointer
    // without raw events; a cache older than this is read again so a warp is noticed.
    static constexpr double kMaxCacheAge = 0.5;

    // displayName empty: $DISPLAY. The clock's uptime ages the cache. Needs the Qt GUI
    // application for the conversion to points.
    explicit X11Pointer(const Clock& clock, const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11Pointer() override;

    QPointF location() override;
    // Under XWayland, false while X sees the pointer on no window: it is on a Wayland surface
    // (the desktop, a native application), and X keeps the last point it saw over one of its own.
    bool located() override;
    MouseButtons pressedButtons() override;
    // Marks the cache stale, so the next call asks the server. For a window of this program that
    // sees the pointer cross its edge: crossings follow warps as well, raw events do not.
    void invalidate()
    {
        m_stale = true;
        if (m_onActivity)
            m_onActivity();
    }
    void setActivityHandler(std::function<void()> handler) override { m_onActivity = std::move(handler); }
    // With raw events (and the panel's crossings for warps onto the notch).
    bool reportsActivity() const override { return m_watching; }

    // Under XWayland, has the crossings of this window of ours come on the pointer's own
    // connection too, in order with its raw events.
    void watchCrossings(std::uint32_t window);

    // Whether the X connection works; without it the pointer comes from Qt on every call.
    bool connected() const { return m_connection != nullptr; }
    // Whether raw events arrive; without them every call asks the server.
    bool watchingEvents() const { return m_watching; }
    // Round trips for the pointer so far.
    quint64 queries() const { return m_queries; }

private:
    void readEvents();
    // What one event of this connection (its response type) says about where the pointer is.
    void note(std::uint8_t responseType);
    void refresh();

    const Clock& m_clock;
    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::uint32_t m_root = 0;
    // XWayland runs rootless: its root window is no surface, so a pointer "on the root" is on
    // none of X's windows.
    bool m_rootless = false;
    bool m_located = true;
    bool m_watching = false;
    bool m_stale = true;
    std::function<void()> m_onActivity;
    double m_lastQuery = -std::numeric_limits<double>::infinity();
    quint64 m_queries = 0;
    QPoint m_native;
    std::uint16_t m_mask = 0;
};

} // namespace kestrum
