// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/PopUpButton.h"

#include "ui/kit/Kit.h"
#include "ui/kit/Painting.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace kestrum::kit {

PopUpButton::PopUpButton(const QStringList& choices, int points, QWidget* parent)
    : QComboBox(parent)
{
    setFont(kit::font(points));
    addItems(choices);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    view()->setStyleSheet(QStringLiteral("QAbstractItemView { background: #202124; color: white; border: 1px solid "
                                         "rgba(255,255,255,40); outline: 0; padding: 3px; }"
                                         "QAbstractItemView::item { min-height: 22px; padding: 0 8px; }"
                                         "QAbstractItemView::item:selected { background: %1; color: black; }")
                              .arg(accent().name()));
}

QSize PopUpButton::sizeHint() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    // Text, a gap and the chevron, inside the same margins as a push button.
    return {widest + 10 + 8 + 10 + 10, fontMetrics().height() + 8};
}

QSize PopUpButton::minimumSizeHint() const
{
    return sizeHint();
}

void PopUpButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(roundedRect(r, 5.0), white(underMouse() && isEnabled() ? 0.15 : 0.10));
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect().adjusted(10, 0, -28, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
    const QPointF c(width() - 14.0, height() / 2.0);
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-3.5, -1.5));
    chevron.lineTo(c + QPointF(0, 2.0));
    chevron.lineTo(c + QPointF(3.5, -1.5));
    p.setPen(QPen(white(0.75), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}

} // namespace kestrum::kit
