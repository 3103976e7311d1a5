// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Capsule.h"

#include "ui/kit/Kit.h"
#include "ui/kit/KitAccessible.h"
#include "ui/kit/Painting.h"

#include <QPainter>

namespace kestrum::kit {

Capsule::Capsule(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    installAccessibleFactory();
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFont(kit::font(10, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Capsule::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 20, 22};
}

void Capsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isCheckable() && isChecked();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(
        roundedRect(r, m_radius < 0 ? r.height() / 2.0 : m_radius), on ? accent() : white(underMouse() ? 0.10 : 0.05));
    QColor ink = on ? QColor(Qt::black) : (m_radius < 0 ? white(0.85) : grey());
    if (!isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.45f);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void Capsule::setRadius(int radius)
{
    m_radius = radius;
    update();
}

} // namespace kestrum::kit
