// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/PushButton.h"

#include "ui/kit/Kit.h"
#include "ui/kit/KitAccessible.h"
#include "ui/kit/Painting.h"

#include <QPainter>

namespace kestrum::kit {

PushButton::PushButton(const QString& text, int points, QWidget* parent)
    : QAbstractButton(parent)
{
    installAccessibleFactory();
    setText(text);
    setFont(kit::font(points));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PushButton::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void PushButton::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

QSize PushButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 20, fontMetrics().height() + 8};
}

void PushButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_fill.isValid()) {
        const QColor fill
            = isDown() ? m_fill.darker(115) : (underMouse() && isEnabled() ? m_fill.lighter(108) : m_fill);
        p.fillPath(roundedRect(r, 6.0), fill);
    } else {
        const double ground = isDown() ? 0.20 : (underMouse() && isEnabled() ? 0.15 : 0.10);
        p.fillPath(roundedRect(r, 5.0), white(ground));
    }
    p.setPen(m_tint);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace kestrum::kit
