// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11StayAbove.h"

#include "platform/Log.h"
#include "platform/linux/Xcb.h"

#include <QRect>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace kestrum {

namespace {

std::optional<QRect> geometryOf(xcb_connection_t* c, xcb_get_geometry_cookie_t cookie)
{
    const XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, cookie, nullptr));
    if (!g)
        return std::nullopt;
    return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

} // namespace

X11StayAbove::X11StayAbove(const QByteArray& displayName, QObject* parent)
    : QObject(parent)
{
    xcb_connection_t* c = connectDisplay(displayName, &m_root);
    if (!c) {
        qCWarning(lcPlatform) << "no X connection; the panel is not raised again when covered";
        return;
    }
    m_connection = c;
    if (xcb_connection_t* qt = qtXcbConnection()) {
        m_ownBase = xcb_get_setup(qt)->resource_id_base;
        m_ownMask = xcb_get_setup(qt)->resource_id_mask;
    }
    // Maps, restacks and moves of the root's children. Any number of clients may select this.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11StayAbove::readEvents);
}

X11StayAbove::~X11StayAbove()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11StayAbove::guard(std::uint32_t window)
{
    m_window = window;
    check();
    readEvents();
}

void X11StayAbove::readEvents()
{
    if (!m_connection)
        return;
    // Every event here is a change of the root's children; one look at the stacking covers a
    // whole batch of them. Events that come in while a look waits for its replies sit in xcb's
    // queue, where the socket notifier never sees them: look again until none came.
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            std::free(event);
            changed = true;
        }
        if (xcb_connection_has_error(m_connection)) {
            m_notifier->setEnabled(false);
            return;
        }
        if (!changed)
            return;
        check();
    }
}

bool X11StayAbove::ours(std::uint32_t window, int depth)
{
    if (m_ownMask == 0)
        return false;
    if ((window & ~m_ownMask) == m_ownBase)
        return true;
    if (depth == 0)
        return false;
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (ours(children[i], depth - 1))
            return true;
    }
    return false;
}

bool X11StayAbove::check()
{
    if (!m_connection || m_window == 0 || xcb_connection_has_error(m_connection))
        return false;
    xcb_connection_t* c = m_connection;
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Children come bottom to top.
    int own = -1;
    for (int i = 0; i < count; ++i) {
        if (children[i] == m_window)
            own = i;
    }
    if (own < 0 || own == count - 1)
        return false;
    const auto ownAttributes = xcb_get_window_attributes(c, m_window);
    const auto ownGeometry = xcb_get_geometry(c, m_window);
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (int i = own + 1; i < count; ++i) {
        attributes.push_back(xcb_get_window_attributes(c, children[i]));
        geometries.push_back(xcb_get_geometry(c, children[i]));
    }
    const XcbReply<xcb_get_window_attributes_reply_t> mine(xcb_get_window_attributes_reply(c, ownAttributes, nullptr));
    const std::optional<QRect> frame = geometryOf(c, ownGeometry);
    std::vector<xcb_window_t> covering;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const XcbReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attributes[i], nullptr));
        const std::optional<QRect> g = geometryOf(c, geometries[i]);
        if (a && g && frame && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect
            && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && g->intersects(*frame))
            covering.push_back(children[own + 1 + int(i)]);
    }
    // A frame holds its client one or two levels down.
    const bool covered = std::any_of(covering.begin(), covering.end(), [this](xcb_window_t w) { return !ours(w, 3); });
    if (!covered || !mine || mine->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, m_window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    ++m_raises;
    qCDebug(lcPlatform) << "raised the panel above a window that covered it";
    return true;
}

} // namespace kestrum
