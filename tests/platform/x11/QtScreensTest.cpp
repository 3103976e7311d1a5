// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/QtScreens.h"
#include "core/NotchGeometry.h"
#include "platform/linux/ScreenSpace.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

using namespace kestrum;

// The display is Xvfb at 1920 x 1080 (tests/support/with-display).

TEST(QtScreens, XvfbScreenInTheYUpSpace)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QtScreens screens;
    const QList<ScreenInfo> list = screens.screens();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].frame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(list[0].safeAreaTopInset, 0.0);
    EXPECT_FALSE(list[0].auxiliaryTopLeftArea.has_value());
    EXPECT_FALSE(list[0].auxiliaryTopRightArea.has_value());
    EXPECT_EQ(list[0].name, QGuiApplication::primaryScreen()->name());
    EXPECT_EQ(screens.mainScreen(), std::optional<qsizetype>(0));
}

TEST(QtScreens, FallbackNotchAtTheTopCentre)
{
    QtScreens screens;
    const auto g = placePanel(screens.screens(), screens.mainScreen(), false, PanelState{});
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->notch, QRectF(880, 1056, 160, 24));
    EXPECT_EQ(g->frame, g->notch);
    // In Qt's space the tab covers the top 24 rows.
    EXPECT_EQ(ScreenSpace::current().toQt(g->frame), QRectF(880, 0, 160, 24));
}

TEST(QtScreens, ScreenChangesAreReported)
{
    QtScreens screens;
    QSignalSpy spy(&screens, &Screens::changed);
    QScreen* primary = QGuiApplication::primaryScreen();
    Q_EMIT primary->geometryChanged(primary->geometry());
    EXPECT_EQ(spy.count(), 1);
    Q_EMIT qGuiApp->primaryScreenChanged(primary);
    EXPECT_EQ(spy.count(), 2);
}
