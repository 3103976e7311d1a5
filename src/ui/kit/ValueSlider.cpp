// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/ValueSlider.h"

#include "ui/kit/KitAccessible.h"

#include <cmath>

namespace kestrum::kit {

ValueSlider::ValueSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    installAccessibleFactory();
}

void ValueSlider::setUnit(double perPosition, double atZero)
{
    m_perPosition = perPosition != 0.0 ? perPosition : 1.0;
    m_atZero = atZero;
}

int ValueSlider::positionOf(double value) const
{
    return int(std::lround((value - m_atZero) / m_perPosition));
}

} // namespace kestrum::kit
