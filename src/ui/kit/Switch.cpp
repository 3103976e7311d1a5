// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Switch.h"

#include "ui/kit/Kit.h"
#include "ui/kit/Painting.h"

#include <QPainter>

namespace kestrum::kit {

Switch::Switch(const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const
{
    return {32, 18};
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor ground = isChecked() ? accent() : white(0.16);
    if (!isEnabled())
        ground.setAlphaF(ground.alphaF() * 0.4f);
    p.fillPath(roundedRect(track, track.height() / 2.0), ground);
    const double d = track.height() - 4.0;
    const double x = isChecked() ? track.right() - 2.0 - d : track.left() + 2.0;
    p.setBrush(isChecked() ? QColor(Qt::black) : white(0.9));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(x, track.top() + 2.0, d, d));
}

} // namespace kestrum::kit
