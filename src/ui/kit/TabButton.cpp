// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/TabButton.h"

#include "ui/kit/Kit.h"
#include "ui/kit/KitAccessible.h"
#include "ui/kit/Painting.h"
#include "ui/kit/Symbols.h"

#include <QAccessible>
#include <QPainter>

namespace kestrum::kit {

namespace {
constexpr int kIconSize = 14;
constexpr int kSpacing = 6;
} // namespace

TabButton::TabButton(const QString& symbol, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    installAccessibleFactory();
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setHelp(this, label);
    setFont(kit::font(11, QFont::Medium));
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TabButton::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    update();
    // Qt's bridge hands a selection event on as the "selected" state's change.
    QAccessibleEvent selection(this, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

void TabButton::setLabelShown(bool shown)
{
    m_labelShown = shown;
    // A shown label is never cut: its tab takes the width it needs, the others share the rest.
    setMinimumWidth(shown ? 8 + kIconSize + kSpacing + fontMetrics().horizontalAdvance(text()) + 4 : 0);
    update();
}

QSize TabButton::sizeHint() const
{
    const int label = m_labelShown ? fontMetrics().horizontalAdvance(text()) + 6 : 0;
    return {12 + 14 + label + 12, 30};
}

QSize TabButton::minimumSizeHint() const
{
    return {30, 30};
}

QString TabButton::shownLabel() const
{
    if (!m_labelShown)
        return {};
    const int textRoom = width() - 8 - kIconSize - kSpacing;
    return textRoom > fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2
        ? fontMetrics().elidedText(text(), Qt::ElideRight, textRoom)
        : QString();
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    QColor ground = on ? accent() : white(0.04);
    if (!on && underMouse())
        ground = white(0.08);
    p.fillPath(roundedRect(QRectF(rect()), 9), ground);

    const QColor ink = on ? QColor(Qt::black) : grey();
    const QPixmap icon = symbolPixmap(m_symbol, ink, kIconSize, devicePixelRatioF());
    const QString label = shownLabel();
    const int contentWidth = kIconSize + (label.isEmpty() ? 0 : kSpacing + fontMetrics().horizontalAdvance(label));
    const int x = (width() - contentWidth) / 2;
    p.drawPixmap(QPointF(x, (height() - kIconSize) / 2.0), icon);
    if (!label.isEmpty()) {
        p.setPen(ink);
        p.setFont(kit::font(11, QFont::Medium));
        p.drawText(QRect(x + kIconSize + kSpacing, 0, width() - x - kIconSize - kSpacing, height()),
            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, label);
    }
}

} // namespace kestrum::kit
