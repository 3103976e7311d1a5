// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11Pointer.h"
#include "core/NotchGeometry.h"
#include "platform/linux/QtScreens.h"
#include "platform/sim/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kestrum;

namespace {

void xdotool(const QStringList& args)
{
    const auto r = test::runProgram(QStringLiteral("xdotool"), args, {}, 10000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// The poll's view of time: every check is one tick later.
constexpr double kTick = 1.0 / 30.0;

class X11PointerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pointer.connected());
        ASSERT_TRUE(pointer.watchingEvents());
    }
    void TearDown() override
    {
        for (const char* button : {"1", "2", "3"})
            test::runProgram(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QLatin1String(button)});
    }

    // Polls as the hover timer would until pred holds; bounded, the clock moves one tick per poll.
    bool pollUntil(const std::function<bool()>& pred, bool advanceClock = true)
    {
        return QTest::qWaitFor(
            [&] {
                if (advanceClock)
                    clock.advance(kTick);
                return pred();
            },
            5000);
    }

    FakeClock clock;
    X11Pointer pointer{clock};
};

} // namespace

TEST_F(X11PointerTest, FollowsAWarpOnceTheCacheIsOld)
{
    // xdotool mousemove warps the pointer, which sends no raw events.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")});
    EXPECT_TRUE(pollUntil([&] { return pointer.location() == QPointF(300, 880); }))
        << pointer.location().x() << "," << pointer.location().y();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1919"), QStringLiteral("1079")});
    EXPECT_TRUE(pollUntil([&] { return pointer.location() == QPointF(1919, 1); }));
}

TEST_F(X11PointerTest, TopRowOnTheScreenCentreIsOnTheNotch)
{
    QtScreens screens;
    const auto g = placePanel(screens.screens(), screens.mainScreen(), false, PanelState{});
    ASSERT_TRUE(g.has_value());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("0")});
    ASSERT_TRUE(pollUntil([&] { return pointer.location() == QPointF(960, 1080); }));
    EXPECT_TRUE(pointerInside(pointer.location(), g->activation, false, g->frame));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("31")});
    ASSERT_TRUE(pollUntil([&] { return pointer.location() == QPointF(960, 1049); }));
    EXPECT_FALSE(pointerInside(pointer.location(), g->activation, false, g->frame));
}

TEST_F(X11PointerTest, RealMotionIsSeenWithoutWaitingForTheCacheToAge)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("500")});
    ASSERT_TRUE(pollUntil([&] { return pointer.location() == QPointF(500, 580); }));
    // Relative motion goes through the input devices, as a mouse does, and raises raw events.
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("40"), QStringLiteral("-30")});
    EXPECT_TRUE(pollUntil([&] { return pointer.location() == QPointF(540, 610); }, false));
}

TEST_F(X11PointerTest, AWarpIsSeenAtOnceWhenTheCacheIsMarkedStale)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    ASSERT_TRUE(pollUntil([&] { return pointer.location() == QPointF(400, 780); }));
    pointer.location();
    // A warp without time passing: the fresh cache still holds the old place...
    xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("10")});
    QCoreApplication::processEvents();
    EXPECT_EQ(pointer.location(), QPointF(400, 780));
    // ...until a crossing marks it stale.
    pointer.invalidate();
    EXPECT_EQ(pointer.location(), QPointF(960, 1070));
}

TEST_F(X11PointerTest, AnIdlePointerCostsNoRoundTrip)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("400")});
    ASSERT_TRUE(pollUntil([&] { return pointer.location() == QPointF(700, 680); }));
    // Let any query answer that raced with late events settle.
    clock.advance(X11Pointer::kMaxCacheAge);
    pointer.location();
    pointer.location();
    const quint64 before = pointer.queries();
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents();
        EXPECT_EQ(pointer.location(), QPointF(700, 680));
        EXPECT_EQ(pointer.pressedButtons(), MouseButtons());
        clock.advance(X11Pointer::kMaxCacheAge / 31);
    }
    EXPECT_EQ(pointer.queries(), before);
    clock.advance(X11Pointer::kMaxCacheAge);
    pointer.location();
    EXPECT_EQ(pointer.queries(), before + 1);
}

TEST_F(X11PointerTest, ReportsHeldButtons)
{
    ASSERT_TRUE(pollUntil([&] { return pointer.pressedButtons() == MouseButtons(); }));
    struct Case {
        const char* button;
        MouseButton expected;
    };
    const Case cases[] = {{"1", MouseButton::left}, {"3", MouseButton::right}, {"2", MouseButton::middle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        xdotool({QStringLiteral("mousedown"), QLatin1String(c.button)});
        // A press is a raw event: seen without the cache ageing.
        EXPECT_TRUE(pollUntil([&] { return pointer.pressedButtons() == MouseButtons(c.expected); }, false));
        xdotool({QStringLiteral("mouseup"), QLatin1String(c.button)});
        EXPECT_TRUE(pollUntil([&] { return pointer.pressedButtons() == MouseButtons(); }, false));
    }
}
