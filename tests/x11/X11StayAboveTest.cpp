// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11StayAbove.h"
#include "platform/linux/Xcb.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kestrum;

namespace {

// Windows of another client on the bare test server: a window manager would only add frames.
class Client {
public:
    Client()
        : c(xcb_connect(nullptr, nullptr))
        , root(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root)
    {
    }
    ~Client() { xcb_disconnect(c); }

    // A window of this client, or with `own` one of this program's (made on Qt's connection).
    xcb_window_t map(int x, int y, int w, int h, bool overrideRedirect, bool own = false)
    {
        xcb_connection_t* maker = own ? qtXcbConnection() : c;
        const xcb_window_t id = xcb_generate_id(maker);
        const std::uint32_t values[] = {overrideRedirect ? 1u : 0u};
        xcb_create_window(maker, XCB_COPY_FROM_PARENT, id, root, std::int16_t(x), std::int16_t(y),
            std::uint16_t(w), std::uint16_t(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(maker, id);
        xcb_flush(maker);
        return id;
    }
    // The root's viewable children, bottom to top.
    std::vector<xcb_window_t> stacking()
    {
        std::vector<xcb_window_t> out;
        const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const XcbReply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                out.push_back(children[i]);
        }
        return out;
    }
    bool onTop(xcb_window_t w)
    {
        const auto order = stacking();
        return !order.empty() && order.back() == w;
    }
    // Whether `upper` is stacked above `lower`.
    bool above(xcb_window_t upper, xcb_window_t lower)
    {
        const auto order = stacking();
        const auto u = std::find(order.begin(), order.end(), upper);
        const auto l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && u > l;
    }

    xcb_connection_t* c;
    xcb_window_t root;
};

} // namespace

TEST(X11StayAbove, RaisesTheWindowAgainOnlyWhenAManagedWindowCoversIt)
{
    Client client;
    const xcb_window_t notch = client.map(880, 0, 160, 24, true);
    X11StayAbove guard;
    ASSERT_TRUE(guard.connected());
    guard.guard(notch);
    EXPECT_EQ(guard.raises(), 0u);

    // Rows of windows mapped over the notch, and whether it must come back on top.
    struct Row {
        const char* name;
        QRect frame;
        bool overrideRedirect;
        bool raised;
        bool own = false;
    };
    const Row rows[] = {
        {"a window reaching the top of the screen", QRect(0, 0, 1920, 600), false, true},
        {"a window overlapping one corner", QRect(1030, 20, 300, 300), false, true},
        {"a window below the notch", QRect(0, 30, 1920, 600), false, false},
        {"another program's menu over it", QRect(900, 10, 200, 300), true, false},
        {"a dialog of this program over it", QRect(700, 0, 500, 400), false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const quint64 before = guard.raises();
        const xcb_window_t other = client.map(
            row.frame.x(), row.frame.y(), row.frame.width(), row.frame.height(), row.overrideRedirect, row.own);
        if (row.raised) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return client.above(notch, other); }, 5000));
            EXPECT_EQ(guard.raises(), before + 1);
        } else {
            // A look at the stacking now finds nothing to do, and the order stays as the other
            // client left it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return client.above(other, notch); }, 5000));
            EXPECT_FALSE(guard.check());
            EXPECT_EQ(guard.raises(), before);
            EXPECT_TRUE(client.above(other, notch));
        }
        xcb_connection_t* maker = row.own ? qtXcbConnection() : client.c;
        xcb_destroy_window(maker, other);
        xcb_flush(maker);
    }

    // An unmapped notch (hidden during a capture) stays where it is.
    xcb_unmap_window(client.c, notch);
    xcb_flush(client.c);
    const xcb_window_t cover = client.map(0, 0, 1920, 600, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.onTop(cover); }, 5000));
    EXPECT_FALSE(guard.check());
}
