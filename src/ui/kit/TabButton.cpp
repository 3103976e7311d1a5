#include "ui/kit/TabButton.h"

#include "ui/kit/Kit.h"
#include "ui/kit/KitAccessible.h"
#include "ui/kit/Painting.h"
#include "ui/kit/Symbols.h"

#include <QAccessible>
#include <QPainter>

namespace kestrum::kit {

TabButton::TabButton(const QString& symbol, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    installAccessibleFactory();
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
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
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TabButton::setLabelShown(bool shown)
{
    m_labelShown = shown;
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
    const int iconSize = 14;
    const QPixmap icon = symbolPixmap(m_symbol, ink, iconSize, devicePixelRatioF());
    const int spacing = 6;
    const int room = width() - 8;
    QString label;
    if (m_labelShown) {
        const int textRoom = room - iconSize - spacing;
        label = textRoom > fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2
            ? fontMetrics().elidedText(text(), Qt::ElideRight, textRoom)
            : QString();
    }
    const int contentWidth = iconSize + (label.isEmpty() ? 0 : spacing + fontMetrics().horizontalAdvance(label));
    const int x = (width() - contentWidth) / 2;
    p.drawPixmap(QPointF(x, (height() - iconSize) / 2.0), icon);
    if (!label.isEmpty()) {
        p.setPen(ink);
        p.setFont(kit::font(11, QFont::Medium));
        p.drawText(QRect(x + iconSize + spacing, 0, width() - x - iconSize - spacing, height()),
            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, label);
    }
}

} // namespace kestrum::kit
