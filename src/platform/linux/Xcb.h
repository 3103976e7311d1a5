// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kestrum {

// Small helpers shared by the X11 backends.

// xcb hands out replies and events that the caller frees with free().
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// Qt's own connection to the X server; nothing when Qt runs on another platform or no GUI
// application exists.
xcb_connection_t* qtXcbConnection();
// A connection of its own to the display (empty name: $DISPLAY), and the root window of its
// default screen in `root`; null when the server cannot be reached.
xcb_connection_t* connectDisplay(const QByteArray& displayName, xcb_window_t* root);
// The root window of every screen of the connection.
std::vector<std::uint32_t> rootWindows(xcb_connection_t* connection);
// XCB_ATOM_NONE when the server gives no answer, or with onlyIfExists when no such atom exists.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);

// Whether Qt's X server is XWayland, the X server of a Wayland session (its outputs are named
// XWAYLAND0, XWAYLAND1 …): there the root window shows none of the desktop, and the pointer
// may be on a Wayland surface that X knows nothing of.
bool xwaylandServer();

// Whether a compositing manager runs on Qt's connection (it owns the selection _NET_WM_CM_S0), so
// a window's transparent pixels show what lies below.
bool compositorRunning();

// The top-level window (a child of `root`) that holds the input focus, or none. Where no window
// manager names the active window, this is the window in front.
xcb_window_t focusedTopLevel(xcb_connection_t* connection, xcb_window_t root);
// The class names (WM_CLASS instance and class) of the top-level windows whose _NET_WM_PID is
// `pid`: the windows the window manager lists and the children of each root. Empty without X11.
QStringList windowClassesOf(qint64 pid);
// At most `longs` 32-bit units of a window property of the given type; empty when it is not set.
QByteArray windowProperty(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, std::uint32_t longs);

} // namespace kestrum
