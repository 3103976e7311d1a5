// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>

namespace kestrum::test {

// Runs xdotool with these arguments to its end; false when it failed.
inline bool xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Presses the first button at `from` and moves to `to` in steps, as a hand drags; with `release`
// the button goes up at the end. The pauses give a selection tool the motion events one by one
// instead of one jump.
inline bool dragSelection(QPoint from, QPoint to, bool release = true)
{
    const QPoint mid = (from + to) / 2;
    const auto n = [](int v) { return QString::number(v); };
    QStringList args{QStringLiteral("mousemove"), n(from.x()), n(from.y()), QStringLiteral("sleep"),
        QStringLiteral("0.1"), QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
        QStringLiteral("0.1"), QStringLiteral("mousemove"), n(mid.x()), n(mid.y()), QStringLiteral("sleep"),
        QStringLiteral("0.1"), QStringLiteral("mousemove"), n(to.x()), n(to.y()), QStringLiteral("sleep"),
        QStringLiteral("0.1")};
    if (release)
        args << QStringLiteral("mouseup") << QStringLiteral("1");
    return xdotool(args);
}

// A selection tool has taken the pointer, or with `keyboard` the keyboard: a grab of our own is
// refused.
inline bool inputTaken(bool keyboard = false)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    bool taken = false;
    if (keyboard) {
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        std::free(reply);
        if (!taken)
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    } else {
        xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c,
            xcb_grab_pointer(
                c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        std::free(reply);
        if (!taken)
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    }
    xcb_disconnect(c);
    return taken;
}

inline bool pointerTaken()
{
    return inputTaken(false);
}

inline bool keyboardTaken()
{
    return inputTaken(true);
}

} // namespace kestrum::test
