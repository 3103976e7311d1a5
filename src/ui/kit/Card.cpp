// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Card.h"

#include "ui/kit/Kit.h"
#include "ui/kit/Painting.h"

#include <QPainter>

namespace kestrum::kit {

Card::Card(QWidget* parent, int radius, double opacity, double hoverOpacity)
    : QWidget(parent)
    , m_radius(radius)
    , m_opacity(opacity)
    , m_hoverOpacity(hoverOpacity)
{
    if (hoverOpacity >= 0.0)
        setAttribute(Qt::WA_Hover);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool lit = m_hoverOpacity >= 0.0 && underMouse();
    p.fillPath(roundedRect(QRectF(rect()), m_radius), white(lit ? m_hoverOpacity : m_opacity));
}

} // namespace kestrum::kit
