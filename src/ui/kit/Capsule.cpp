// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Capsule.h"

#include "ui/kit/Kit.h"
#include "ui/kit/KitAccessible.h"
#include "ui/kit/Painting.h"

#include <QAccessible>
#include <QPainter>

namespace kestrum::kit {

Capsule::Capsule(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    installAccessibleFactory();
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFont(kit::font(10, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Checking tells of the checked state; a choice's selected state and description change with
    // it. Qt's bridge hands a selection event on as the "selected" state's change, which Orca
    // speaks for the control chosen with Space; a state change event carries only "checked".
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (!isChoice())
            return;
        QAccessibleEvent selection(this, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
        QAccessibleEvent description(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    });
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

void Capsule::focusInEvent(QFocusEvent* event)
{
    // Qt keeps only the focused button of a group as a stop of Tab; every segment stays one.
    QWidget::focusInEvent(event);
}

void Capsule::setRadius(int radius)
{
    m_radius = radius;
    update();
}

} // namespace kestrum::kit
