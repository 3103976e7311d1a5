// SPDX-License-Identifier: GPL-3.0-or-later
// The notch's window on a real X server when the primary screen moves under it.
#include "app/NotchPanel.h"
#include "support/ModelTestSupport.h"
#include "platform/linux/ScreenSpace.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace kestrum;

namespace {

bool xrandr(const QStringList& args)
{
    return test::runProgram(QStringLiteral("xrandr"), args, {}, 10000).exitCode == 0;
}
bool primaryIs(const QRect& geometry)
{
    return QTest::qWaitFor(
        [&] { return QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->geometry() == geometry; },
        5000);
}

// A monitor of its own in place of the whole Xvfb screen; the screen comes back afterwards.
struct MovedPrimary : ::testing::Test {
    void TearDown() override
    {
        xrandr({QStringLiteral("--delmonitor"), QStringLiteral("moved")});
        EXPECT_TRUE(primaryIs(QRect(0, 0, 1920, 1080)));
    }
};

} // namespace

TEST_F(MovedPrimary, TheFrameIsWhereTheWindowIsInTheNewSpace)
{
    test::ModelFixture fixture;
    auto model = fixture.make();
    NotchPanel notch(*model);
    const QRectF top(880, 1056, 160, 24);
    notch.setFrame(top, false);
    notch.orderFrontRegardless();
    EXPECT_EQ(notch.frame(), top);

    // The primary screen moves right and down and shrinks: the window stays where it was, so in
    // the space of the moved screen it is elsewhere, and placing it at that screen's top centre
    // moves it there.
    ASSERT_TRUE(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("*moved"),
        QStringLiteral("1600/400x900/225+200+100"), QStringLiteral("screen")}));
    ASSERT_TRUE(primaryIs(QRect(200, 100, 1600, 900)));
    EXPECT_EQ(notch.frame(), QRectF(680, 976, 160, 24));
    const QRectF movedTop(720, 876, 160, 24);
    notch.setFrame(movedTop, false);
    EXPECT_EQ(notch.frame(), movedTop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notch.geometry() == QRect(920, 100, 160, 24); }, 5000))
        << notch.geometry().x() << "," << notch.geometry().y();
}

TEST(NotchPanelDialogs, LeavesAHoleWhereOneOfOurDialogsLiesOverIt)
{
    test::ModelFixture fixture;
    auto model = fixture.make();
    NotchPanel notch(*model);
    // Expanded at the top centre of the 1920 x 1080 screen: 620 x 466 from (650, 0).
    notch.setFrame(QRectF(650, 1080 - 466, 620, 466), false);
    notch.orderFrontRegardless();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notch.isVisible() && notch.geometry() == QRect(650, 0, 620, 466); }, 5000));
    const QRegion whole = notch.mask();
    ASSERT_TRUE(whole.contains(QPoint(310, 300)));

    // An open panel over its lower part, and one far from it.
    QDialog over;
    over.setGeometry(700, 300, 400, 300);
    QDialog beside;
    beside.setGeometry(0, 600, 300, 200);
    over.show();
    beside.show();
    const QRect inside(50, 300, 400, 166);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notch.mask().intersects(inside); }, 5000));
    EXPECT_TRUE(notch.mask().contains(QPoint(310, 100))) << "above the dialog the panel stays";
    EXPECT_EQ(notch.mask(), whole - QRegion(inside));

    // It moves, and the hole with it; it goes, and the panel is whole again.
    over.move(1000, 200);
    const QRect moved(350, 200, 270, 266);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notch.mask() == whole - QRegion(moved); }, 5000));
    over.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return notch.mask() == whole; }, 5000));
}
