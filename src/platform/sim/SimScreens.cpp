// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimScreens.h"

namespace kestrum {

void SimScreens::setScreens(const QList<ScreenInfo>& screens, std::optional<qsizetype> main)
{
    m_screens = screens;
    m_main = main;
    Q_EMIT changed();
}

ScreenInfo notchedScreen(const QRectF& frame, double notchWidth, double notchHeight, const QString& name)
{
    const double top = frame.y() + frame.height();
    const double side = (frame.width() - notchWidth) / 2.0;
    ScreenInfo s;
    s.name = name;
    s.frame = frame;
    s.safeAreaTopInset = notchHeight;
    s.auxiliaryTopLeftArea = QRectF(frame.x(), top - notchHeight, side, notchHeight);
    s.auxiliaryTopRightArea = QRectF(frame.x() + side + notchWidth, top - notchHeight, side, notchHeight);
    return s;
}

ScreenInfo plainScreen(const QRectF& frame, const QString& name)
{
    ScreenInfo s;
    s.name = name;
    s.frame = frame;
    return s;
}

} // namespace kestrum
