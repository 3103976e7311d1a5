// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <cstdint>

#include <xcb/xcb.h>

class QSocketNotifier;

namespace kestrum {

// Follows whether a compositing manager runs on the default screen (it owns the selection
// _NET_WM_CM_S<screen>), on a connection of its own to $DISPLAY. XFixes reports every change of
// the selection's owner as an event that names the new owner, so following a compositor that is
// switched off and on (KWin's Alt+Shift+F12, a full-screen game that suspends it) or started
// later costs no round trip. Inert, never composited, when Qt does not run on X11.
class X11CompositorWatch final : public QObject {
    Q_OBJECT

public:
    explicit X11CompositorWatch(QObject* parent = nullptr);
    ~X11CompositorWatch() override;

    // The program's one watch, made on first use and owned by the application object.
    static X11CompositorWatch* shared();

    bool composited() const { return m_composited; }

Q_SIGNALS:
    // Once for each change, after the events that came together are all read.
    void compositedChanged(bool composited);

private:
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    std::uint8_t m_xfixesEvent = 0;
    bool m_composited = false;
};

} // namespace kestrum
