// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NotchGeometry.h"
#include "platform/sim/SimScreens.h"

#include <gtest/gtest.h>

#include <QDebug>

using namespace kestrum;

namespace {

// A laptop display placed right of and below the primary one, as the self-test pins it: left edge
// 1000, top edge 82, middle 1756, a 185 x 32 notch between the two menu-bar strips.
ScreenInfo offsetLaptop()
{
    ScreenInfo s;
    s.name = QStringLiteral("laptop");
    s.frame = QRectF(1000, -900, 1512, 982);
    s.safeAreaTopInset = 32;
    s.auxiliaryTopLeftArea = QRectF(1000, 50, 663.5, 32);
    s.auxiliaryTopRightArea = QRectF(1848.5, 50, 663.5, 32);
    return s;
}

ScreenInfo withAreas(ScreenInfo s, std::optional<QRectF> left, std::optional<QRectF> right)
{
    s.auxiliaryTopLeftArea = left;
    s.auxiliaryTopRightArea = right;
    return s;
}

ScreenInfo withInset(ScreenInfo s, double inset)
{
    s.safeAreaTopInset = inset;
    return s;
}

std::string text(const QRectF& r)
{
    QString s;
    QDebug(&s) << r;
    return s.toStdString();
}

} // namespace

TEST(NotchGeometry, NotchRectangleOfEachKindOfDisplay)
{
    const ScreenInfo laptop = offsetLaptop();
    struct Case {
        const char* name;
        ScreenInfo screen;
        bool notched;
        QRectF notch;
    };
    const Case cases[] = {
        {"notch between the strips, display off the origin", laptop, true, QRectF(1663.5, 50, 185, 32)},
        {"simulated notched laptop at the origin", notchedScreen(QRectF(0, 0, 1512, 982), 185, 32), true,
            QRectF(663.5, 950, 185, 32)},
        {"plain display at the origin", plainScreen(QRectF(0, 0, 1920, 1080)), false, QRectF(880, 1056, 160, 24)},
        {"plain display left of and below the primary", plainScreen(QRectF(-1280, -200, 1280, 1024)), false,
            QRectF(-720, 800, 160, 24)},
        {"offset display without strips", withAreas(laptop, std::nullopt, std::nullopt), false,
            QRectF(1676, 58, 160, 24)},
        {"only the left strip", withAreas(laptop, laptop.auxiliaryTopLeftArea, std::nullopt), false,
            QRectF(1676, 58, 160, 24)},
        {"only the right strip", withAreas(laptop, std::nullopt, laptop.auxiliaryTopRightArea), false,
            QRectF(1676, 58, 160, 24)},
        {"strips but no inset", withInset(laptop, 0), false, QRectF(1676, 58, 160, 24)},
        {"strips that touch", withAreas(laptop, QRectF(1000, 50, 756, 32), QRectF(1756, 50, 756, 32)), false,
            QRectF(1676, 58, 160, 24)},
        {"strips that overlap", withAreas(laptop, QRectF(1000, 50, 800, 32), QRectF(1700, 50, 812, 32)), false,
            QRectF(1676, 58, 160, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasNotch(c.screen), c.notched);
        const QRectF notch = notchRect(c.screen);
        EXPECT_EQ(notch, c.notch) << text(notch);
        // Every notch, real or fallback, touches the display's top edge.
        EXPECT_DOUBLE_EQ(topEdge(notch), topEdge(c.screen.frame));
        if (!c.notched) {
            EXPECT_DOUBLE_EQ(midX(notch), midX(c.screen.frame));
        }
    }
}

TEST(NotchGeometry, ActivationRectangleGrowsSidewaysAndDownKeepingTheTop)
{
    const QRectF notch = notchRect(offsetLaptop());
    const QRectF zone = activationRect(notch);
    EXPECT_EQ(zone, QRectF(1659.5, 44, 193, 38));
    EXPECT_DOUBLE_EQ(topEdge(zone), topEdge(notch));
    EXPECT_EQ(activationRect(QRectF(880, 1056, 160, 24)), QRectF(876, 1050, 168, 30));

    struct Case {
        const char* name;
        QPointF point;
        bool inside;
    };
    const Case cases[] = {
        {"top row of the display on the notch's middle", {1756, 82}, true},
        {"5 points under the notch", {1756, 45}, true},
        {"6 points under the notch, the zone's bottom edge", {1756, 44}, true},
        {"7 points under the notch", {1756, 43}, false},
        {"5 points left of the notch", {1658.5, 66}, false},
        {"4 points left of the notch, the zone's left edge", {1659.5, 66}, true},
        {"bottom left corner", {1659.5, 44}, true},
        {"top right corner", {1852.5, 82}, true},
        {"just right of the zone", {1852.6, 66}, false},
        {"just above the display", {1756, 82.1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(containsInclusive(zone, c.point), c.inside);
    }
}

TEST(NotchGeometry, EmptyRectanglesHoldNothing)
{
    EXPECT_FALSE(containsInclusive(QRectF(), QPointF(0, 0)));
    EXPECT_FALSE(containsInclusive(QRectF(10, 10, 0, 5), QPointF(10, 12)));
    EXPECT_FALSE(containsInclusive(QRectF(10, 10, 5, 0), QPointF(12, 10)));
    // Qt would count a point inside a rectangle of negative size.
    EXPECT_FALSE(containsInclusive(QRectF(10, 10, -5, -5), QPointF(8, 8)));
}

TEST(NotchGeometry, PointerTestCountsThePanelOnlyWhileExpanded)
{
    const QRectF zone(876, 1050, 168, 30);
    const QRectF panel(650, 702, 620, 378);
    struct Case {
        const char* name;
        QPointF point;
        QRectF zone;
        bool expanded;
        bool inside;
    };
    const Case cases[] = {
        {"on the notch, collapsed", {960, 1070}, zone, false, true},
        {"on the notch, expanded", {960, 1070}, zone, true, true},
        {"on the panel below the notch, collapsed", {960, 800}, zone, false, false},
        {"on the panel below the notch, expanded", {960, 800}, zone, true, true},
        {"on the panel's bottom edge", {960, 702}, zone, true, true},
        {"below the panel", {960, 701}, zone, true, false},
        {"no zone yet, at its origin", {0, 0}, QRectF(), false, false},
        {"no zone yet, on the panel", {960, 800}, QRectF(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointerInside(c.point, c.zone, c.expanded, panel), c.inside);
    }
    EXPECT_FALSE(pointerInside({0, 0}, QRectF(), true, QRectF()));
}

TEST(NotchGeometry, ScreenChoice)
{
    const ScreenInfo primary = plainScreen(QRectF(0, 0, 1920, 1080), QStringLiteral("primary"));
    const ScreenInfo external = plainScreen(QRectF(1920, 0, 2560, 1440), QStringLiteral("external"));
    const ScreenInfo laptop = offsetLaptop();
    const ScreenInfo insetOnly = withAreas(laptop, std::nullopt, std::nullopt);
    using Index = std::optional<qsizetype>;
    struct Case {
        const char* name;
        QList<ScreenInfo> screens;
        Index main;
        bool screenMain;
        Index notchScreen;
        Index panelScreen;
    };
    const Case cases[] = {
        {"no screens", {}, Index(), false, Index(), Index()},
        {"no screens, screenMain", {}, Index(), true, Index(), Index()},
        {"notched laptop that is not the primary", {primary, laptop}, Index(0), false, Index(1), Index(1)},
        {"screenMain takes the primary", {primary, laptop}, Index(1), true, Index(0), Index(0)},
        {"first of two notched screens", {primary, laptop, laptop}, Index(0), false, Index(1), Index(1)},
        {"an inset alone picks the screen", {primary, insetOnly}, Index(0), false, Index(1), Index(1)},
        {"no notch: the main screen", {primary, external}, Index(1), false, Index(1), Index(1)},
        {"no notch, no main: the first for the panel", {primary, external}, Index(), false, Index(), Index(0)},
        {"main out of range counts as none", {primary, external}, Index(5), false, Index(), Index(0)},
        {"external screen only", {external}, Index(0), false, Index(0), Index(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notchScreen(c.screens, c.main, c.screenMain), c.notchScreen);
        EXPECT_EQ(panelScreen(c.screens, c.main, c.screenMain), c.panelScreen);
    }
}

TEST(NotchGeometry, PageAreaHeights)
{
    struct Case {
        PanelLayout layout;
        double home;
        double other;
        double width;
    };
    const Case cases[] = {
        {PanelLayout::wide, 222, 270, 800},
        {PanelLayout::balanced, 222, 310, 620},
        {PanelLayout::tall, 400, 400, 520},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.layout).toStdString());
        EXPECT_DOUBLE_EQ(layoutWidth(c.layout), c.width);
        for (Page page : kAllPages)
            EXPECT_DOUBLE_EQ(pageAreaHeight(c.layout, page), page == Page::home ? c.home : c.other);
    }
}

TEST(NotchGeometry, SizeOfEveryStatePageAndLayout)
{
    // Expanded sizes per layout: on home, and on any other page.
    struct LayoutSizes {
        PanelLayout layout;
        QSizeF home;
        QSizeF other;
    };
    const LayoutSizes layouts[] = {
        {PanelLayout::wide, {800, 378}, {800, 426}},
        {PanelLayout::balanced, {620, 378}, {620, 466}},
        {PanelLayout::tall, {520, 556}, {520, 556}},
    };
    const QSizeF notches[] = {{185, 32}, {160, 24}};
    for (const QSizeF& notch : notches) {
        for (const auto& l : layouts) {
            for (Page page : kAllPages) {
                for (bool mini : {false, true}) {
                    SCOPED_TRACE(rawValue(l.layout).toStdString() + " " + rawValue(page).toStdString()
                        + (mini ? " mini" : "") + " notch " + std::to_string(notch.width()));
                    const PanelState collapsed{false, false, page, mini, l.layout};
                    EXPECT_EQ(panelSize(collapsed, notch), notch);

                    const PanelState intro{true, false, page, mini, l.layout};
                    const PanelState introExpanded{true, true, page, mini, l.layout};
                    const QSizeF glow(notch.width() + 24, notch.height() + 16);
                    EXPECT_EQ(panelSize(intro, notch), glow);
                    EXPECT_EQ(panelSize(introExpanded, notch), glow);

                    QSizeF expected = page == Page::home ? l.home : l.other;
                    if (page == Page::onboarding)
                        expected = QSizeF(640, 528);
                    else if (mini && page == Page::home)
                        expected = QSizeF(440, 112);
                    const PanelState open{false, true, page, mini, l.layout};
                    EXPECT_EQ(panelSize(open, notch), expected);
                }
            }
        }
    }
}

TEST(NotchGeometry, PlacementCentresOnTheNotchFromTheScreenTop)
{
    const ScreenInfo laptop = offsetLaptop();
    const ScreenInfo primary = plainScreen(QRectF(0, 0, 1920, 1080));
    const PanelState collapsed{};
    const PanelState home{false, true, Page::home, false, PanelLayout::balanced};
    const PanelState wideHome{false, true, Page::home, false, PanelLayout::wide};
    const PanelState tallHome{false, true, Page::home, false, PanelLayout::tall};
    const PanelState wideClipboard{false, true, Page::clipboard, false, PanelLayout::wide};
    const PanelState intro{true, false, Page::home, false, PanelLayout::balanced};
    const PanelState onboarding{false, true, Page::onboarding, false, PanelLayout::tall};
    const PanelState mini{false, true, Page::home, true, PanelLayout::wide};
    struct Case {
        const char* name;
        QList<ScreenInfo> screens;
        bool screenMain;
        PanelState state;
        qsizetype screen;
        QRectF notch;
        QRectF frame;
    };
    const Case cases[] = {
        {"collapsed on the notch", {laptop}, false, collapsed, 0, QRectF(1663.5, 50, 185, 32),
            QRectF(1663.5, 50, 185, 32)},
        {"expanded balanced home", {laptop}, false, home, 0, QRectF(1663.5, 50, 185, 32), QRectF(1446, -296, 620, 378)},
        {"intro glow", {laptop}, false, intro, 0, QRectF(1663.5, 50, 185, 32), QRectF(1651.5, 34, 209, 48)},
        {"onboarding", {laptop}, false, onboarding, 0, QRectF(1663.5, 50, 185, 32), QRectF(1436, -446, 640, 528)},
        {"mini mode on home", {laptop}, false, mini, 0, QRectF(1663.5, 50, 185, 32), QRectF(1536, -30, 440, 112)},
        {"collapsed fallback tab", {primary}, false, collapsed, 0, QRectF(880, 1056, 160, 24),
            QRectF(880, 1056, 160, 24)},
        {"wide home", {primary}, false, wideHome, 0, QRectF(880, 1056, 160, 24), QRectF(560, 702, 800, 378)},
        {"tall home", {primary}, false, tallHome, 0, QRectF(880, 1056, 160, 24), QRectF(700, 524, 520, 556)},
        {"wide on another page", {primary}, false, wideClipboard, 0, QRectF(880, 1056, 160, 24),
            QRectF(560, 654, 800, 426)},
        {"notched laptop beside the primary carries the panel", {primary, laptop}, false, collapsed, 1,
            QRectF(1663.5, 50, 185, 32), QRectF(1663.5, 50, 185, 32)},
        {"screenMain moves it to the primary's fallback tab", {primary, laptop}, true, collapsed, 0,
            QRectF(880, 1056, 160, 24), QRectF(880, 1056, 160, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = placePanel(c.screens, 0, c.screenMain, c.state);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->screen, c.screen);
        EXPECT_EQ(g->screenFrame, c.screens[c.screen].frame);
        EXPECT_EQ(g->notch, c.notch) << text(g->notch);
        EXPECT_EQ(g->activation, activationRect(c.notch));
        EXPECT_EQ(g->frame, c.frame) << text(g->frame);
        EXPECT_DOUBLE_EQ(midX(g->frame), midX(g->notch));
        EXPECT_DOUBLE_EQ(topEdge(g->frame), topEdge(g->screenFrame));
    }
}

TEST(NotchGeometry, PlacementWithoutScreensGivesNothing)
{
    EXPECT_FALSE(placePanel({}, std::nullopt, false, PanelState{}).has_value());
    EXPECT_FALSE(placePanel({}, std::nullopt, true, PanelState{}).has_value());
}

// A display whose camera notch spans [left, left + width] at the top, with the strips beside it.
ScreenInfo notchAt(const QRectF& frame, double left, double width, double height)
{
    ScreenInfo s;
    s.frame = frame;
    s.safeAreaTopInset = height;
    const double top = frame.y() + frame.height() - height;
    s.auxiliaryTopLeftArea = QRectF(frame.x(), top, left - frame.x(), height);
    s.auxiliaryTopRightArea = QRectF(left + width, top, frame.x() + frame.width() - left - width, height);
    return s;
}

TEST(NotchGeometry, WingBesideTheClosedNotch)
{
    const QRectF offset(1440, 100, 1512, 982);
    const QRectF origin(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        ScreenInfo screen;
        std::optional<QRectF> wing;
    };
    const Case cases[] = {
        {"24 pt notch on an offset display", notchAt(offset, 2100, 184, 24), QRectF(1872, 1058, 230, 24)},
        {"32 pt notch on an offset display", notchAt(offset, 2100, 184, 32), QRectF(1872, 1050, 230, 32)},
        {"37 pt notch on an offset display", notchAt(offset, 2100, 184, 37), QRectF(1872, 1045, 230, 37)},
        {"fallback tab of a plain display", plainScreen(origin), QRectF(652, 1056, 230, 24)},
        {"fallback tab of a display left of and below the primary", plainScreen(QRectF(-1280, -200, 1280, 1024)),
            QRectF(-948, 800, 230, 24)},
        {"notch near the left edge: the wing stops at the screen", notchAt(origin, 100, 184, 32),
            QRectF(0, 1048, 102, 32)},
        {"notch 79 pt from the left edge: 81 pt is enough", notchAt(offset, 1519, 184, 32), QRectF(1440, 1050, 81, 32)},
        {"notch 78 pt from the left edge: 80 pt is too narrow", notchAt(offset, 1518, 184, 32), std::nullopt},
        {"notch at the left edge", notchAt(origin, 0, 184, 32), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF notch = notchRect(c.screen);
        const auto wing = wingFrame(c.screen.frame, notch);
        ASSERT_EQ(wing.has_value(), c.wing.has_value()) << (wing ? text(*wing) : "no wing");
        if (!wing)
            continue;
        EXPECT_EQ(*wing, *c.wing) << text(*wing);
        // Exactly as high as the closed notch, overlapping it by 2 points, inside the display.
        EXPECT_EQ(wing->y(), notch.y());
        EXPECT_EQ(wing->height(), notch.height());
        EXPECT_EQ(rightEdge(*wing), notch.x() + 2.0);
        EXPECT_GE(wing->x(), c.screen.frame.x());
    }
    EXPECT_FALSE(wingFrame(origin, QRectF(880, 1080, 160, 0))) << "a notch without height has no wing";
}

TEST(NotchGeometry, WingGrowsFromASliverAtItsRightEdge)
{
    EXPECT_EQ(rightSliver(QRectF(1872, 1050, 230, 32)), QRectF(2101, 1050, 1, 32));
}
