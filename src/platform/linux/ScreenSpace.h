// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>

namespace kestrum {

// Maps between Qt's global space (device-independent pixels, origin at the top left of the X root,
// y growing downwards) and the y-up space of the stores (origin at the bottom left of the primary
// screen, y growing upwards). Both use the same unit, so only the origin and the y direction change.
class ScreenSpace {
public:
    // primary: the primary screen's geometry in Qt's space.
    explicit ScreenSpace(const QRectF& primary)
        : m_originX(primary.x())
        , m_bottom(primary.y() + primary.height())
    {
    }
    // From the current primary screen; an empty space (origin 0, 0) when there is none.
    static ScreenSpace current();

    QPointF toYUp(const QPointF& qt) const { return {qt.x() - m_originX, m_bottom - qt.y()}; }
    QRectF toYUp(const QRectF& qt) const
    {
        return {qt.x() - m_originX, m_bottom - (qt.y() + qt.height()), qt.width(), qt.height()};
    }
    QPointF toQt(const QPointF& yUp) const { return {yUp.x() + m_originX, m_bottom - yUp.y()}; }
    QRectF toQt(const QRectF& yUp) const
    {
        return {yUp.x() + m_originX, m_bottom - (yUp.y() + yUp.height()), yUp.width(), yUp.height()};
    }

private:
    double m_originX;
    double m_bottom;
};

} // namespace kestrum
