// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Page.h"
#include "core/Preferences.h"
#include "platform/Screens.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace kestrum {

// All rectangles here are in the y-up space of Screens.h: a QRectF's y is its bottom edge and
// y + height its top edge. QRectF::top() and bottom() name the y-down edges, so they are not used.

inline double topEdge(const QRectF& r)
{
    return r.y() + r.height();
}
inline double rightEdge(const QRectF& r)
{
    return r.x() + r.width();
}
inline double midX(const QRectF& r)
{
    return r.x() + r.width() / 2.0;
}

// The tab that stands in for a notch on displays without one.
inline constexpr double kFallbackNotchWidth = 160.0;
inline constexpr double kFallbackNotchHeight = 24.0;
// Status row, toolbar, tab bar and footer around the page area of the expanded panel.
inline constexpr double kPanelChromeHeight = 156.0;
// How long hover stays blocked after the panel's frame changed.
inline constexpr double kRepositionSettle = 0.2;

// Whether the display has a camera notch: a top inset, both menu-bar strips beside it and a gap
// between them.
bool hasNotch(const ScreenInfo& screen);
// The notch rectangle, touching the display's top edge; the 160 x 24 tab centred at the top when
// the display has no notch.
QRectF notchRect(const ScreenInfo& screen);
// Where the pointer counts as being on the notch: 4 points wider on each side and 6 points lower,
// the same top edge.
QRectF activationRect(const QRectF& notch);
// Edges count as inside; an empty rectangle holds nothing.
bool containsInclusive(const QRectF& rect, const QPointF& point);
// The pointer is on the notch, or on the panel while it is open.
bool pointerInside(const QPointF& pointer, const QRectF& activation, bool expanded, const QRectF& panelFrame);

// With screenMain the first screen of the list (the primary one). Otherwise the first screen
// with a top inset, else the main screen. Nothing when neither exists.
std::optional<qsizetype> notchScreen(
    const QList<ScreenInfo>& screens, std::optional<qsizetype> mainScreen, bool screenMain);
// The screen that carries the panel: notchScreen(), else the first screen; nothing without screens.
std::optional<qsizetype> panelScreen(
    const QList<ScreenInfo>& screens, std::optional<qsizetype> mainScreen, bool screenMain);

// The wing that announces a song beside the closed notch: it grows to the left out of the notch,
// which it overlaps by 2 points, is at most 230 points wide and never reaches past the screen's
// left edge. Its y and height are the notch's, so it is never taller than the closed notch.
inline constexpr double kWingWidth = 230.0;
inline constexpr double kWingOverlap = 2.0;
// A wing this narrow or narrower is not shown.
inline constexpr double kWingMinimumWidth = 80.0;
std::optional<QRectF> wingFrame(const QRectF& screenFrame, const QRectF& notch);
// A frame narrowed to 1 point at its right edge: where the wing grows from and shrinks to.
QRectF rightSliver(const QRectF& frame);

// What decides the panel's size.
struct PanelState {
    bool introActive = false;
    bool expanded = false;
    Page page = Page::home;
    bool mini = false;
    PanelLayout layout = PanelLayout::balanced;
};

// Height of the page area of the expanded panel for a layout and page.
double pageAreaHeight(PanelLayout layout, Page page);
// Width of the expanded panel in a layout.
double layoutWidth(PanelLayout layout);
// The panel's size in a state, around a notch of the given size.
QSizeF panelSize(const PanelState& state, const QSizeF& notch);
// A frame of that size centred on the notch, hanging from the top edge of the screen frame.
QRectF panelFrame(const QRectF& screenFrame, const QRectF& notch, const QSizeF& size);

// Where the panel goes for the current screens and state.
struct NotchGeometry {
    qsizetype screen = 0;
    QRectF screenFrame;
    QRectF notch;
    QRectF activation;
    QRectF frame;

    bool operator==(const NotchGeometry&) const = default;
};

// Nothing when there are no screens: the panel then keeps its place.
std::optional<NotchGeometry> placePanel(
    const QList<ScreenInfo>& screens, std::optional<qsizetype> mainScreen, bool screenMain, const PanelState& state);

} // namespace kestrum
