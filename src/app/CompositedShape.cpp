// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CompositedShape.h"

#include "platform/linux/X11CompositorWatch.h"
#include "ui/kit/Kit.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <utility>

namespace kestrum {

CompositedShape::CompositedShape(QWidget* window, std::function<QPainterPath()> outline)
    : QObject(window)
    , m_window(window)
    , m_outline(std::move(outline))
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
    else
        updateMask();
    m_window->update();
}

void CompositedShape::updateMask()
{
    if (m_composited)
        return;
    m_window->setMask(QRegion(m_outline().toFillPolygon().toPolygon()));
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
