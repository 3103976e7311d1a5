// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Divider.h"

#include "ui/kit/Kit.h"
#include "ui/kit/KitAccessible.h"

#include <QPainter>

namespace kestrum::kit {

Divider::Divider(QWidget* parent, double opacity)
    : QWidget(parent)
    , m_opacity(opacity)
{
    installAccessibleFactory();
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), white(m_opacity));
}

} // namespace kestrum::kit
