// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NotchGeometry.h"

#include <algorithm>

namespace kestrum {

bool hasNotch(const ScreenInfo& screen)
{
    return screen.safeAreaTopInset > 0 && screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea
        && rightEdge(*screen.auxiliaryTopLeftArea) < screen.auxiliaryTopRightArea->x();
}

QRectF notchRect(const ScreenInfo& screen)
{
    const double top = topEdge(screen.frame);
    if (hasNotch(screen)) {
        const double left = rightEdge(*screen.auxiliaryTopLeftArea);
        const double right = screen.auxiliaryTopRightArea->x();
        const double inset = screen.safeAreaTopInset;
        return {left, top - inset, right - left, inset};
    }
    return {midX(screen.frame) - kFallbackNotchWidth / 2.0, top - kFallbackNotchHeight, kFallbackNotchWidth,
        kFallbackNotchHeight};
}

QRectF activationRect(const QRectF& notch)
{
    return {notch.x() - 4.0, notch.y() - 6.0, notch.width() + 8.0, notch.height() + 6.0};
}

bool containsInclusive(const QRectF& rect, const QPointF& point)
{
    // QRectF::contains counts the edges but accepts a negative size; isEmpty() rules that out.
    return !rect.isEmpty() && rect.contains(point);
}

bool pointerInside(const QPointF& pointer, const QRectF& activation, bool expanded, const QRectF& panelFrame)
{
    if (containsInclusive(activation, pointer))
        return true;
    return expanded && containsInclusive(panelFrame, pointer);
}

std::optional<qsizetype> notchScreen(
    const QList<ScreenInfo>& screens, std::optional<qsizetype> mainScreen, bool screenMain)
{
    if (screens.isEmpty())
        return std::nullopt;
    if (screenMain)
        return 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens[i].safeAreaTopInset > 0)
            return i;
    }
    if (mainScreen && *mainScreen >= 0 && *mainScreen < screens.size())
        return mainScreen;
    return std::nullopt;
}

std::optional<qsizetype> panelScreen(
    const QList<ScreenInfo>& screens, std::optional<qsizetype> mainScreen, bool screenMain)
{
    if (screens.isEmpty())
        return std::nullopt;
    return notchScreen(screens, mainScreen, screenMain).value_or(0);
}

std::optional<QRectF> wingFrame(const QRectF& screenFrame, const QRectF& notch)
{
    const double right = notch.x() + kWingOverlap;
    const double width = std::clamp(right - screenFrame.x(), 0.0, kWingWidth);
    if (!(width > kWingMinimumWidth) || !(notch.height() > 0.0))
        return std::nullopt;
    return QRectF(right - width, notch.y(), width, notch.height());
}

QRectF rightSliver(const QRectF& frame)
{
    return {rightEdge(frame) - 1.0, frame.y(), 1.0, frame.height()};
}

double pageAreaHeight(PanelLayout layout, Page page)
{
    switch (layout) {
    case PanelLayout::wide:
        return page == Page::home ? 222.0 : 270.0;
    case PanelLayout::balanced:
        return page == Page::home ? 222.0 : 310.0;
    case PanelLayout::tall:
        return 400.0;
    }
    return 400.0;
}

double layoutWidth(PanelLayout layout)
{
    switch (layout) {
    case PanelLayout::wide:
        return 800.0;
    case PanelLayout::balanced:
        return 620.0;
    case PanelLayout::tall:
        return 520.0;
    }
    return 520.0;
}

QSizeF panelSize(const PanelState& state, const QSizeF& notch)
{
    if (state.introActive)
        return {notch.width() + 24.0, notch.height() + 16.0};
    if (!state.expanded)
        return notch;
    if (state.page == Page::onboarding)
        return {640.0, 528.0};
    if (state.mini && state.page == Page::home)
        return {440.0, 112.0};
    return {layoutWidth(state.layout), pageAreaHeight(state.layout, state.page) + kPanelChromeHeight};
}

QRectF panelFrame(const QRectF& screenFrame, const QRectF& notch, const QSizeF& size)
{
    return {midX(notch) - size.width() / 2.0, topEdge(screenFrame) - size.height(), size.width(), size.height()};
}

std::optional<NotchGeometry> placePanel(
    const QList<ScreenInfo>& screens, std::optional<qsizetype> mainScreen, bool screenMain, const PanelState& state)
{
    const auto index = panelScreen(screens, mainScreen, screenMain);
    if (!index)
        return std::nullopt;
    NotchGeometry g;
    g.screen = *index;
    g.screenFrame = screens[*index].frame;
    g.notch = notchRect(screens[*index]);
    g.activation = activationRect(g.notch);
    g.frame = panelFrame(g.screenFrame, g.notch, panelSize(state, g.notch.size()));
    return g;
}

} // namespace kestrum
