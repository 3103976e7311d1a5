// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Spinner.h"

#include "ui/kit/Kit.h"

#include <QPainter>
#include <QTimer>

namespace kestrum::kit {

Spinner::Spinner(const QString& accessibleName, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_colour(colour)
{
    setFixedSize(14, 14);
    setAccessibleName(accessibleName);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::showEvent(QShowEvent*)
{
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_timer->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2, 2, 10, 10), -m_angle * 16, 270 * 16);
}

} // namespace kestrum::kit
