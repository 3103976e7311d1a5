// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ScreenSpace.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(ScreenSpace, QtGeometryToYUpAndBack)
{
    struct Case {
        const char* name;
        QRectF primary;
        QRectF qt;
        QRectF yUp;
    };
    const Case cases[] = {
        {"the primary itself", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"a screen to the right, taller", {0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, {1920, -360, 2560, 1440}},
        {"a screen above and to the left", {0, 0, 1920, 1080}, {-1280, -1024, 1280, 1024}, {-1280, 1080, 1280, 1024}},
        {"primary off the X origin", {1280, 200, 1920, 1080}, {1280, 200, 1920, 1080}, {0, 0, 1920, 1080}},
        {"left of a primary off the origin", {1280, 200, 1920, 1080}, {0, 0, 1280, 1024}, {-1280, 256, 1280, 1024}},
        {"the fallback notch's place on the primary", {0, 0, 1920, 1080}, {880, 0, 160, 24}, {880, 1056, 160, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenSpace space(c.primary);
        EXPECT_EQ(space.toYUp(c.qt), c.yUp);
        EXPECT_EQ(space.toQt(c.yUp), c.qt);
    }
}

TEST(ScreenSpace, PointsCountFromTheTopEdge)
{
    const ScreenSpace space(QRectF(0, 0, 1920, 1080));
    // The pointer's top row lies on the screen's top edge, so it touches the notch.
    EXPECT_EQ(space.toYUp(QPointF(960, 0)), QPointF(960, 1080));
    EXPECT_EQ(space.toYUp(QPointF(0, 1079)), QPointF(0, 1));
    EXPECT_EQ(space.toYUp(QPointF(-5, 1200)), QPointF(-5, -120));
    EXPECT_EQ(space.toQt(QPointF(960, 1080)), QPointF(960, 0));
}
