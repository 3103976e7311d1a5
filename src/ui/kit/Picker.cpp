// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Picker.h"

#include "ui/kit/Kit.h"
#include "ui/kit/Painting.h"
#include "ui/kit/Symbols.h"

#include <QPainter>

namespace kestrum::kit {

Picker::Picker(QWidget* parent)
    : QComboBox(parent)
{
    setFont(kit::font(11));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Picker::sizeHint() const
{
    int text = 0;
    for (int i = 0; i < count(); ++i)
        text = std::max(text, fontMetrics().horizontalAdvance(itemText(i)));
    return {10 + text + 8 + 10 + 8, 24};
}

void Picker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(roundedRect(r, 7), white(underMouse() && isEnabled() ? 0.14 : 0.09));
    const QColor ink = isEnabled() ? QColor(Qt::white) : white(0.35);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(rect().adjusted(10, 0, -26, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(currentText(), Qt::ElideRight, width() - 36));
    const QPixmap chevron = symbolPixmap(QStringLiteral("chevron.up.chevron.down"), ink, 10, devicePixelRatioF());
    p.drawPixmap(QPointF(width() - 18.0, (height() - 10) / 2.0), chevron);
}

} // namespace kestrum::kit
