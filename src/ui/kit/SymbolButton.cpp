// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/SymbolButton.h"

#include "ui/kit/Kit.h"
#include "ui/kit/KitAccessible.h"
#include "ui/kit/Painting.h"
#include "ui/kit/Symbols.h"

#include <QPainter>

namespace kestrum::kit {

SymbolButton::SymbolButton(const QString& symbol, const QString& help, QWidget* parent)
    : QToolButton(parent)
    , m_symbol(symbol)
{
    installAccessibleFactory();
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(24, 24);
    if (!help.isEmpty())
        setHelp(this, help);
}

void SymbolButton::setSymbol(const QString& symbol, const QColor& tint)
{
    m_symbol = symbol;
    m_tint = tint;
    update();
}

void SymbolButton::setToggle(bool on)
{
    setCheckable(true);
    setChecked(on);
}

void SymbolButton::setSymbolSize(int points)
{
    m_symbolSize = points;
    update();
}

void SymbolButton::setDisc(const QColor& colour)
{
    m_disc = colour;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_disc.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? m_disc.darker(115) : m_disc);
        const double d = std::min(width(), height());
        p.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
    } else if (isDown())
        p.fillPath(roundedRect(QRectF(rect()), 6), white(0.14));
    else if (underMouse() && isEnabled())
        p.fillPath(roundedRect(QRectF(rect()), 6), white(0.08));
    QColor tint = m_tint;
    if (!isEnabled())
        tint.setAlphaF(tint.alphaF() * 0.4f);
    const QPixmap icon = symbolPixmap(m_symbol, tint, m_symbolSize, devicePixelRatioF());
    const QSizeF size = QSizeF(icon.size()) / icon.devicePixelRatio();
    p.drawPixmap(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), icon);
}

} // namespace kestrum::kit
