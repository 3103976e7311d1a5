// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>

#include <xcb/xcb.h>

class QSocketNotifier;

namespace kestrum {

// Follows whether a compositing manager runs on the default screen (it owns the selection
// _NET_WM_CM_S<screen>), on a connection of its own to $DISPLAY. XFixes reports every change of
// the selection's owner as an event that names the new owner, so following a compositor that is
// switched off and on (KWin's Alt+Shift+F12, a full-screen game that suspends it) or started
// later costs no round trip. A change counts once it has stood for a moment, and that moment
// doubles while changes keep coming, so a compositor that keeps coming and going (one that crashes
// and is restarted) costs a few switches of the windows' look, not one per event. Inert, never
// composited, when Qt does not run on X11.
class X11CompositorWatch final : public QObject {
    Q_OBJECT

public:
    // How long a change must stand before it counts, and how long at most while changes keep
    // coming.
    static constexpr std::chrono::milliseconds kSettle{200};
    static constexpr std::chrono::milliseconds kMaxSettle{10'000};

    explicit X11CompositorWatch(QObject* parent = nullptr);
    ~X11CompositorWatch() override;

    // The program's one watch, made on first use and owned by the application object.
    static X11CompositorWatch* shared();

    // What was last reported.
    bool composited() const { return m_composited; }

Q_SIGNALS:
    // Once for each change that stood for its moment.
    void compositedChanged(bool composited);

private:
    void readEvents();
    void settled();

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    std::uint8_t m_xfixesEvent = 0;
    bool m_composited = false;
    // What the selection's owner says now, reported or not yet.
    bool m_owned = false;
    QTimer m_settle;
    std::chrono::milliseconds m_settleTime = kSettle;
    std::chrono::steady_clock::time_point m_lastReport;
};

} // namespace kestrum
