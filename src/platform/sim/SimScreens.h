// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Screens.h"

namespace kestrum {

// Screens set by the test. Every change through the setters fires changed(), as the system does
// when displays are plugged, arranged or resized.
class SimScreens final : public Screens {
    Q_OBJECT

public:
    using Screens::Screens;

    QList<ScreenInfo> screens() const override { return m_screens; }
    std::optional<qsizetype> mainScreen() const override { return m_main; }

    void setScreens(const QList<ScreenInfo>& screens, std::optional<qsizetype> main = std::nullopt);

private:
    QList<ScreenInfo> m_screens;
    std::optional<qsizetype> m_main;
};

// A laptop display with a camera notch of the given size at its top centre, as the system
// reports it: a top inset and the two menu-bar strips beside the housing.
ScreenInfo notchedScreen(const QRectF& frame, double notchWidth, double notchHeight, const QString& name = {});
// A display without a notch.
ScreenInfo plainScreen(const QRectF& frame, const QString& name = {});

} // namespace kestrum
