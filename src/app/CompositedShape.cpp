// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CompositedShape.h"

#include "platform/linux/X11CompositorWatch.h"
#include "ui/kit/Kit.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <utility>

namespace kestrum {

CompositedShape::CompositedShape(
    QWidget* window, std::function<QPainterPath()> outline, std::function<QRegion()> holes)
    : QObject(window)
    , m_window(window)
    , m_outline(std::move(outline))
    , m_holes(std::move(holes))
{
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    X11CompositorWatch* watch = X11CompositorWatch::shared();
    connect(watch, &X11CompositorWatch::compositedChanged, this, &CompositedShape::setComposited);
    setComposited(watch->composited());
}

void CompositedShape::setComposited(bool composited)
{
    m_composited = composited;
    if (composited)
        m_window->clearMask();
    // What is cut out stays cut out through the switch.
    updateMask();
    m_window->update();
}

void CompositedShape::updateMask()
{
    const QRegion holes = m_holes ? m_holes() : QRegion();
    if (m_composited) {
        // Once shaped it stays shaped, by the whole window when nothing is cut out: Mutter keeps
        // drawing the last hole after the shape is removed.
        if (!holes.isEmpty() || !m_window->mask().isEmpty())
            m_window->setMask(QRegion(m_window->rect()) - holes);
        return;
    }
    m_window->setMask(QRegion(m_outline().toFillPolygon().toPolygon()) - holes);
}

void CompositedShape::paintGround()
{
    // The panel's own colour, so antialiased edges drawn on it blend into near-black.
    if (m_composited)
        return;
    QPainter p(m_window);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(m_window->rect(), kit::panelGround());
}

} // namespace kestrum
