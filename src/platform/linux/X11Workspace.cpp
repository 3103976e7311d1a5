// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11Workspace.h"

#include "platform/linux/AtSpiFrontmost.h"
#include "platform/linux/PeerFile.h"
#include "platform/linux/Xcb.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstring>
#include <unistd.h>

namespace kestrum {

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    // Our own windows have the keyboard: this process is in front, whatever the window manager says.
    if (QGuiApplication::focusWindow())
        return RunningApplication{ownPid(), QGuiApplication::applicationDisplayName(), QStringLiteral("kestrum")};
    xcb_connection_t* c = qtXcbConnection();
    if (!c)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    const QByteArray active
        = windowProperty(c, screen->root, internAtom(c, "_NET_ACTIVE_WINDOW", true), XCB_ATOM_WINDOW, 1);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (active.size() >= 4)
        memcpy(&window, active.constData(), sizeof window);
    else
        // Without a window manager that names the active window, the one with the keyboard.
        window = focusedTopLevel(c, screen->root);
    if (window == XCB_WINDOW_NONE)
        return m_accessibilityFront ? m_accessibilityFront->current() : std::nullopt;
    RunningApplication app;
    const QByteArray pid = windowProperty(c, window, internAtom(c, "_NET_WM_PID", true), XCB_ATOM_CARDINAL, 1);
    if (pid.size() >= 4) {
        uint32_t value = 0;
        memcpy(&value, pid.constData(), sizeof value);
        app.pid = value;
    }
    // WM_CLASS is "instance\0Class\0".
    const QList<QByteArray> wmClass = windowProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64).split('\0');
    if (!wmClass.isEmpty())
        app.id = QString::fromLocal8Bit(wmClass.value(0));
    app.name = QString::fromLocal8Bit(wmClass.value(1));
    if (app.name.isEmpty() && app.pid > 0)
        app.name = peerfile::processName(app.pid);
    if (app.pid == 0 && app.name.isEmpty())
        return std::nullopt;
    return app;
}

qint64 X11Workspace::ownPid() const
{
    return qint64(::getpid());
}

bool X11Workspace::reduceMotion()
{
    return m_motion.reduceMotion();
}

} // namespace kestrum
