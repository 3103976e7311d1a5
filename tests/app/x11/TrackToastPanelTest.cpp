// SPDX-License-Identifier: GPL-3.0-or-later
// The wing's window on a real X server: where it goes, how it moves, what it leaves to others,
// and a picture of it beside the closed notch.
#include "app/TrackToastPanel.h"
#include "app/NotchPanel.h"
#include "core/NotchGeometry.h"
#include "interface/RootView.h"
#include "media/ui/TrackToastView.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/ScreenSpace.h"
#include "platform/linux/Xcb.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace kestrum;

namespace {

// The display is Xvfb at 1920 x 1080 (tests/support/with-display): the 160 x 24 tab at the top
// centre and the wing left of it.
const QRectF kNotch(880, 1056, 160, 24);
const QRectF kWing(652, 1056, 230, 24);

QImage cover()
{
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(58, 28, 113));
    g.setColorAt(1, QColor(255, 176, 90));
    p.fillRect(image.rect(), g);
    return image;
}

// The window's place as the X server has it, in Qt's space.
QRect serverGeometry(const QWidget& w)
{
    xcb_connection_t* c = qtXcbConnection();
    const xcb_window_t id = xcb_window_t(w.winId());
    XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, rootWindows(c).front(), 0, 0), nullptr));
    if (!g || !t)
        return {};
    return {t->dst_x, t->dst_y, g->width, g->height};
}

struct TrackToastPanelTest : ::testing::Test {
    TrackToastPanel panel;

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        panel.setContent({cover(), QStringLiteral("Nachtfahrt"), QStringLiteral("Die Beispiele"), 24.0});
    }
    // Grows the wing out of the notch as the controller does and waits for the end.
    void grow(double seconds)
    {
        bool done = false;
        panel.setFrame(rightSliver(kWing));
        panel.orderFront();
        panel.animateFrame(kWing, seconds, TrackToastCurve::easeOut, [&done] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    }
};

TEST_F(TrackToastPanelTest, GrowsOutOfTheNotchToItsPlaceAboveEverything)
{
    grow(0.22);
    EXPECT_EQ(panel.frame(), kWing);
    EXPECT_EQ(panel.geometry(), QRect(652, 0, 230, 24));
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverGeometry(panel) == QRect(652, 0, 230, 24); }, 5000));
    xcb_connection_t* c = qtXcbConnection();
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(panel.winId())), nullptr));
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(attributes->override_redirect) << "no window manager moves or frames it";
    EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
    EXPECT_FALSE(panel.isActiveWindow()) << "it never takes the keyboard";
    EXPECT_TRUE(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST_F(TrackToastPanelTest, WithoutDurationAtOnceAndTheCompletionStillComesAfterwards)
{
    bool done = false;
    panel.setFrame(rightSliver(kWing));
    panel.orderFront();
    panel.animateFrame(kWing, 0.0, TrackToastCurve::easeOut, [&done] { done = true; });
    EXPECT_EQ(panel.frame(), kWing) << "in place at once";
    EXPECT_FALSE(done) << "not from inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
}

TEST_F(TrackToastPanelTest, AReplacedOrStoppedAnimationNeverCompletes)
{
    int first = 0;
    int second = 0;
    panel.setFrame(rightSliver(kWing));
    panel.orderFront();
    panel.animateFrame(kWing, 0.3, TrackToastCurve::easeOut, [&first] { ++first; });
    panel.animateFrame(rightSliver(kWing), 0.05, TrackToastCurve::standard, [&second] { ++second; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return second == 1; }, 5000));
    EXPECT_EQ(panel.frame(), rightSliver(kWing));

    bool late = false;
    panel.animateFrame(kWing, 0.0, TrackToastCurve::easeOut, [&late] { late = true; });
    panel.orderOut();
    // What was posted has been delivered, and no animation is left that could still finish.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.animating());
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(late) << "hidden before its completion was delivered";
    EXPECT_FALSE(panel.isVisible());
}

// The real windows on the display: the closed notch panel and the wing beside it.
TEST_F(TrackToastPanelTest, PictureOfTheWingBesideTheNotch)
{
    test::ModelFixture fixture;
    auto model = fixture.make();
    model->setNotchWidth(kNotch.width());
    model->setNotchHeight(kNotch.height());
    NotchPanel notch(*model);
    notch.setFrame(kNotch, false);
    notch.orderFrontRegardless();
    panel.standBeside(notch.rootView());
    grow(0.22);
    // Both windows have been drawn on the server: wait for the whole picture, not for a pixel of
    // it, since the server may still be drawing the rest when one pixel is there.
    const QRect area = ScreenSpace::current().toQt(QRectF(kWing.x() - 40, kNotch.y() - 36, 430, 60)).toRect();
    const int seam = 40 + int(kWing.width());
    const auto seamIsGround = [&](const QImage& image) {
        for (int x = seam - 4; x < seam + 16; ++x)
            if (image.pixel(x, int(kNotch.height()) - 1) != kit::panelGround().rgb())
                return false;
        return true;
    };
    QImage shot;
    // On a timeout the checks below say which pixels are wrong.
    (void)QTest::qWaitFor(
        [&] {
            shot = QGuiApplication::primaryScreen()
                       ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                       .toImage();
            return !shot.isNull() && shot.pixel(40 + 120, 2) == kit::panelGround().rgb() && seamIsGround(shot);
        },
        5000);
    ASSERT_FALSE(shot.isNull());
    // The wing's ground right of its rounded corner, and the desktop under it.
    EXPECT_EQ(shot.pixel(40 + 120, 2), kit::panelGround().rgb());
    EXPECT_NE(shot.pixel(40 + 120, 30), kit::panelGround().rgb()) << "the wing is taller than the notch";
    // Where the wing meets the notch, the notch's corner is square: no desktop shows through.
    for (int x = seam - 4; x < seam + 16; ++x)
        EXPECT_EQ(shot.pixel(x, int(kNotch.height()) - 1), kit::panelGround().rgb()) << "at the seam, x " << x;
    const QString dir = test::artifactsDir() + QStringLiteral("/media");
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/wing-on-xvfb.png")));

    // Gone again, the notch has its rounded corner back.
    panel.orderOut();
    EXPECT_FALSE(notch.rootView()->wingBeside());
}

} // namespace
