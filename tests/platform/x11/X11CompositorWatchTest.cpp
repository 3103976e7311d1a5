// SPDX-License-Identifier: GPL-3.0-or-later
// Following the compositor selection on a real X server, beside a client that takes it and gives
// it up again without end (a compositor that keeps crashing and being restarted does that).
#include "platform/linux/X11CompositorWatch.h"
#include "platform/linux/Xcb.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

namespace kestrum {
namespace {

// A client of its own that owns the screen's compositor selection or gives it up.
class SelectionOwner {
public:
    SelectionOwner()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = internAtom(m_connection, "_NET_WM_CM_S0");
    }
    ~SelectionOwner() { xcb_disconnect(m_connection); }
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    // Takes or gives up the selection, and waits until the server has done it.
    void own(bool owned)
    {
        xcb_set_selection_owner(m_connection, owned ? m_window : XCB_WINDOW_NONE, m_selection, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

TEST(X11CompositorWatch, ACompositorThatComesAndGoesWithoutEndIsFollowedAFewTimesOnly)
{
    X11CompositorWatch watch;
    ASSERT_FALSE(watch.composited()) << "a bare Xvfb runs no compositor";
    QSignalSpy changes(&watch, &X11CompositorWatch::compositedChanged);

    SelectionOwner owner;
    // A compositor that comes to stay is followed.
    owner.own(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.composited(); }, 10000));
    ASSERT_EQ(changes.count(), 1);

    // Twenty times gone and back, each seen on its own.
    for (int i = 0; i < 20; ++i) {
        owner.own(false);
        QTest::qWait(5);
        owner.own(true);
        QTest::qWait(5);
    }
    owner.own(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.composited(); }, 20000)) << "where it ends up is followed";
    EXPECT_LE(changes.count(), 4) << "the panel switched its look " << changes.count() << " times";
    EXPECT_EQ(changes.constLast().constFirst().toBool(), false);
}

} // namespace
} // namespace kestrum
