// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/TextButton.h"

#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Symbols.h"

#include <QPainter>

namespace kestrum::kit {

TextButton::TextButton(const QString& text, int points, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setFont(kit::font(points));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void TextButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

QSize TextButton::sizeHint() const
{
    const int icon = m_symbol.isEmpty() ? 0 : font().pixelSize() + 5;
    return {icon + fontMetrics().horizontalAdvance(text()) + 2 * KeyboardFocus::kRingRoomX,
        fontMetrics().height() + 2 * KeyboardFocus::kRingRoomY};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = m_colour;
    if (isDown() || !isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.6f);
    int x = KeyboardFocus::kRingRoomX;
    if (!m_symbol.isEmpty()) {
        const int size = font().pixelSize();
        p.drawPixmap(QPointF(x, (height() - size) / 2.0), symbolPixmap(m_symbol, ink, size, devicePixelRatioF()));
        x += size + 5;
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

} // namespace kestrum::kit
