// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/Xcb.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstring>

namespace kestrum {

xcb_connection_t* qtXcbConnection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool xwaylandServer()
{
    if (!qtXcbConnection())
        return false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(),
        [](const QScreen* screen) { return screen->name().startsWith(QLatin1String("XWAYLAND")); });
}

xcb_connection_t* connectDisplay(const QByteArray& displayName, xcb_window_t* root)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    *root = it.data->root;
    return c;
}

std::vector<std::uint32_t> rootWindows(xcb_connection_t* connection)
{
    std::vector<std::uint32_t> roots;
    if (!connection)
        return roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0; xcb_screen_next(&it))
        roots.push_back(it.data->root);
    return roots;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, bool onlyIfExists)
{
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, onlyIfExists ? 1 : 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool compositorRunning()
{
    xcb_connection_t* c = qtXcbConnection();
    if (!c)
        return false;
    const xcb_atom_t atom = internAtom(c, "_NET_WM_CM_S0", true);
    if (atom == XCB_ATOM_NONE)
        return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

QByteArray windowProperty(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, std::uint32_t longs)
{
    if (name == XCB_ATOM_NONE)
        return {};
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(
        static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
}

QStringList windowClassesOf(qint64 pid)
{
    QStringList out;
    xcb_connection_t* c = qtXcbConnection();
    if (!c || pid <= 0)
        return out;
    constexpr std::size_t kMaxWindows = 4096;
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID", true);
    if (pidAtom == XCB_ATOM_NONE)
        return out;
    const xcb_atom_t clients = internAtom(c, "_NET_CLIENT_LIST", true);
    std::vector<xcb_window_t> windows;
    for (const std::uint32_t root : rootWindows(c)) {
        const QByteArray list = windowProperty(c, root, clients, XCB_ATOM_WINDOW, kMaxWindows);
        for (qsizetype i = 0; i + 4 <= list.size(); i += 4) {
            xcb_window_t w = XCB_WINDOW_NONE;
            std::memcpy(&w, list.constData() + i, sizeof w);
            windows.push_back(w);
        }
        const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
                windows.push_back(children[i]);
        }
    }
    if (windows.size() > kMaxWindows)
        windows.resize(kMaxWindows);
    // All questions first, then the answers: one round trip for every window.
    std::vector<xcb_get_property_cookie_t> pids;
    pids.reserve(windows.size());
    for (const xcb_window_t w : windows)
        pids.push_back(xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1));
    std::vector<xcb_window_t> owned;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, pids[i], nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) >= 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
            if (qint64(value) == pid)
                owned.push_back(windows[i]);
        }
    }
    for (const xcb_window_t w : owned) {
        const QList<QByteArray> parts = windowProperty(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64).split('\0');
        for (const QByteArray& part : parts) {
            const QString name = QString::fromLocal8Bit(part);
            if (!name.isEmpty() && !out.contains(name))
                out.append(name);
        }
    }
    return out;
}

xcb_window_t focusedTopLevel(xcb_connection_t* c, xcb_window_t root)
{
    const XcbReply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT
        || focus->focus == root)
        return XCB_WINDOW_NONE;
    xcb_window_t window = focus->focus;
    for (int depth = 0; depth < 32; ++depth) {
        const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == root)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace kestrum
