// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11StayAbove.h"
#include "platform/linux/Xcb.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <cstring>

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

    xcb_window_t make(xcb_window_t parent, QRect frame, bool overrideRedirect)
    {
        const xcb_window_t id = xcb_generate_id(c);
        const std::uint32_t values[] = {overrideRedirect ? 1u : 0u};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, parent, std::int16_t(frame.x()), std::int16_t(frame.y()),
            std::uint16_t(frame.width()), std::uint16_t(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
        return id;
    }
    xcb_window_t map(QRect frame, bool overrideRedirect)
    {
        const xcb_window_t id = make(root, frame, overrideRedirect);
        xcb_map_window(c, id);
        xcb_flush(c);
        return id;
    }
    void raise(xcb_window_t w)
    {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(c);
    }
    void destroy(xcb_window_t w)
    {
        xcb_destroy_window(c, w);
        xcb_flush(c);
    }
    // Says, as a window manager would, which windows it manages.
    void setClientList(const std::vector<xcb_window_t>& clients)
    {
        const xcb_atom_t list = internAtom(c, "_NET_CLIENT_LIST");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, list, XCB_ATOM_WINDOW, 32, std::uint32_t(clients.size()),
            clients.data());
        xcb_flush(c);
    }
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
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
    // Whether `upper` is stacked right above `lower`, or with `directly` false anywhere above it.
    bool above(xcb_window_t upper, xcb_window_t lower, bool directly = false)
    {
        const auto order = stacking();
        const auto u = std::find(order.begin(), order.end(), upper);
        const auto l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && (directly ? u == l + 1 : u > l);
    }

    xcb_connection_t* c;
    xcb_window_t root;
};

// The guard has looked at the stacking as it is now: a look that started after the last change.
bool settled(X11StayAbove& guard, Client& client)
{
    client.sync();
    QSignalSpy looked(&guard, &X11StayAbove::looked);
    guard.lookSoon();
    return looked.wait(5000);
}

const QRect kNotch(880, 0, 160, 24);

// A notch-sized override-redirect window of another client, guarded.
struct Guarded : ::testing::Test {
    // After a first look at the stacking.
    void guardNotch(X11StayAbove::Timing timing = {})
    {
        watcher = std::make_unique<X11StayAbove>(QByteArray(), timing);
        ASSERT_TRUE(watcher->connected());
        watcher->guard(notch);
        ASSERT_TRUE(settled(*watcher, client));
    }

    Client client;
    const xcb_window_t notch = client.map(kNotch, true);
    std::unique_ptr<X11StayAbove> watcher;
};

} // namespace

TEST_F(Guarded, RaisesTheWindowAgainOnlyWhenAManagedWindowOrAFrameHoldingOneCoversIt)
{
    guardNotch();
    X11StayAbove& guard = *watcher;
    EXPECT_EQ(guard.raises(), 0u);

    // An override-redirect window holding a window the manager lists, as i3 frames a full
    // screen, and one holding a window it does not list, as a program's popup holds its parts.
    const xcb_window_t client1 = client.make(client.root, QRect(0, 0, 10, 10), false);
    client.setClientList({client1});

    enum class Kind { managed, popup, frame, popupWithPart };
    struct Row {
        const char* name;
        QRect frame;
        Kind kind;
        bool raised;
    };
    const Row rows[] = {
        {"a window reaching the top of the screen", QRect(0, 0, 1920, 600), Kind::managed, true},
        {"a window overlapping one corner", QRect(1030, 20, 300, 300), Kind::managed, true},
        {"a window below the notch", QRect(0, 30, 1920, 600), Kind::managed, false},
        {"another program's menu over it", QRect(900, 10, 200, 300), Kind::popup, false},
        {"a manager's override-redirect frame holding a client", QRect(0, 0, 1920, 1080), Kind::frame, true},
        {"a popup holding a window no manager lists", QRect(0, 0, 1920, 1080), Kind::popupWithPart, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const quint64 before = guard.raises();
        xcb_window_t other = 0;
        if (row.kind == Kind::frame || row.kind == Kind::popupWithPart) {
            other = client.make(client.root, row.frame, true);
            if (row.kind == Kind::frame)
                xcb_reparent_window(client.c, client1, other, 0, 0);
            else
                client.make(other, QRect(0, 0, 5, 5), false);
            xcb_map_subwindows(client.c, other);
            xcb_map_window(client.c, other);
            xcb_flush(client.c);
        } else {
            other = client.map(row.frame, row.kind == Kind::popup);
        }
        if (row.raised) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return client.above(notch, other); }, 5000));
            EXPECT_EQ(guard.raises(), before + 1);
        } else {
            // A look at the stacking after the change finds nothing to do, and the order stays
            // as the other client left it.
            ASSERT_TRUE(settled(guard, client));
            EXPECT_EQ(guard.raises(), before);
            EXPECT_TRUE(client.above(other, notch));
        }
        if (row.kind == Kind::frame) {
            xcb_reparent_window(client.c, client1, client.root, 0, 0);
            xcb_flush(client.c);
        }
        client.destroy(other);
    }

    // An unmapped notch (hidden during a capture) stays where it is.
    xcb_unmap_window(client.c, notch);
    xcb_flush(client.c);
    const xcb_window_t cover = client.map(QRect(0, 0, 1920, 600), false);
    const quint64 before = guard.raises();
    ASSERT_TRUE(settled(guard, client));
    EXPECT_EQ(guard.raises(), before);
    client.destroy(cover);
}

TEST_F(Guarded, LeavesThisProgramsDialogsAboveIt)
{
    guardNotch();
    X11StayAbove& guard = *watcher;

    QDialog dialog;
    dialog.setGeometry(700, 0, 500, 400);
    dialog.show();
    const auto own = xcb_window_t(dialog.winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.above(own, notch); }, 5000));
    // Put into a frame and that into another, as window managers hold their clients: the frame
    // is the other client's window.
    const xcb_window_t frame = client.make(client.root, QRect(690, 0, 520, 420), false);
    const xcb_window_t wrapper = client.make(frame, QRect(10, 10, 500, 400), false);
    xcb_reparent_window(client.c, own, wrapper, 0, 0);
    xcb_map_subwindows(client.c, frame);
    xcb_map_window(client.c, frame);
    xcb_flush(client.c);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.above(frame, notch); }, 5000));
    ASSERT_TRUE(settled(guard, client));
    // Raised over it and then under it again, as the panel opening and the dialog taking the
    // keyboard do: the dialog stays on top.
    client.raise(notch);
    client.raise(frame);
    ASSERT_TRUE(settled(guard, client));
    EXPECT_TRUE(client.above(frame, notch));
    EXPECT_EQ(guard.raises(), 0u);

    // Gone, its empty frame is just another window over the notch.
    dialog.hide();
    xcb_reparent_window(client.c, own, client.root, 0, 0);
    client.raise(frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.above(notch, frame); }, 5000));
    client.destroy(frame);
}

TEST_F(Guarded, CoalescesAnyNumberOfEventsIntoAFewLooks)
{
    guardNotch();
    X11StayAbove& guard = *watcher;

    // 300 small windows far from the notch, mapped and unmapped ten times: 6,000 events.
    std::vector<xcb_window_t> crowd;
    for (int i = 0; i < 300; ++i)
        crowd.push_back(client.make(client.root, QRect(10 + (i % 40) * 20, 1000 - (i / 40) * 20, 16, 16), false));
    QElapsedTimer elapsed;
    elapsed.start();
    const quint64 before = guard.looks();
    for (int round = 0; round < 10; ++round) {
        for (xcb_window_t w : crowd)
            xcb_map_window(client.c, w);
        client.sync();
        QCoreApplication::processEvents();
        for (xcb_window_t w : crowd)
            xcb_unmap_window(client.c, w);
        client.sync();
        QCoreApplication::processEvents();
    }
    // Still on guard: a cover after the crowd is answered.
    const xcb_window_t cover = client.map(QRect(0, 0, 1920, 600), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.above(notch, cover); }, 5000));
    const quint64 looks = guard.looks() - before;
    // One look now and then one per interval at most.
    EXPECT_LE(looks, quint64(elapsed.elapsed() / 250 + 2)) << "in " << elapsed.elapsed() << " ms";
    EXPECT_GE(looks, 1u);
    for (xcb_window_t w : crowd)
        xcb_destroy_window(client.c, w);
    client.destroy(cover);
}

TEST_F(Guarded, HoldsOffAgainstAWindowThatRaisesItselfAndLogsItOnce)
{
    // Short intervals and holds, and a wide burst window, so the war is quick to see on a busy
    // machine.
    X11StayAbove::Timing timing;
    timing.lookIntervalMs = 20;
    timing.backoff.burstWindowMs = 60000;
    timing.backoff.firstHoldMs = 300;
    timing.backoff.longestHoldMs = 5000;
    guardNotch(timing);
    X11StayAbove& guard = *watcher;

    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
              if (type != QtDebugMsg)
                  logged.append(message);
          });

    // The warring window raises itself whenever another window is restacked.
    Client war;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(war.c, war.root, XCB_CW_EVENT_MASK, &mask);
    const xcb_window_t warring = war.map(QRect(760, 0, 400, 120), false);
    int selfRaises = 0;
    QSocketNotifier notifier(xcb_get_file_descriptor(war.c), QSocketNotifier::Read);
    const auto answer = [&] {
        bool restacked = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(war.c)) {
            if ((e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY)
                restacked |= reinterpret_cast<xcb_configure_notify_event_t*>(e)->window != warring;
            std::free(e);
        }
        if (restacked) {
            war.raise(warring);
            ++selfRaises;
        }
    };
    QObject::connect(&notifier, &QSocketNotifier::activated, answer);

    // Four raises start the first hold, four more a hold twice as long.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.holding(); }, 10000));
    EXPECT_EQ(guard.raises(), 4u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guard.holding(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.holding(); }, 10000));
    EXPECT_EQ(guard.raises(), 8u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guard.holding(); }, 5000));
    EXPECT_EQ(logged.filter(QStringLiteral("keeps covering")).size(), 1) << logged.join(QLatin1Char('\n')).toStdString();

    // The war ends: the notch comes back on top and stays there.
    notifier.setEnabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.above(notch, warring); }, 5000));
    qInstallMessageHandler(previous);
    EXPECT_GT(selfRaises, 0);
}
