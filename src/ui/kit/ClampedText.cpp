// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/ClampedText.h"

#include "ui/kit/Kit.h"

#include <QPainter>
#include <QTextLayout>

namespace kestrum::kit {

ClampedText::ClampedText(const QString& text, int points, int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setFont(kit::font(points));
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setText(const QString& text)
{
    // Only what the lines can hold is ever laid out.
    constexpr qsizetype kLaidOut = 2000;
    m_text = text.left(kLaidOut);
    m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    m_text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    setAccessibleName(text.left(200));
    updateGeometry();
    update();
}

void ClampedText::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

QStringList clampedLines(const QString& text, const QFont& font, int maxLines, int width)
{
    QStringList out;
    if (width <= 0)
        return out;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        const int end = start + line.textLength();
        if (i == maxLines - 1 && end < text.size()) {
            // The last line shows the rest of its paragraph as far as it fits; when more
            // paragraphs follow, it ends in an ellipsis in any case.
            const QString rest = text.mid(start);
            const qsizetype lineEnd = rest.indexOf(QChar::LineSeparator);
            QString shown = rest.left(lineEnd);
            if (lineEnd >= 0 && !rest.mid(lineEnd).trimmed().isEmpty())
                shown += QChar(0x2026);
            out << metrics.elidedText(shown, Qt::ElideRight, width);
            break;
        }
        QString piece = text.mid(start, end - start);
        while (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        out << piece;
    }
    layout.endLayout();
    return out;
}

QStringList ClampedText::lines(int width) const
{
    return clampedLines(m_text, font(), m_maxLines, width);
}

int ClampedText::heightForWidth(int width) const
{
    return std::max<qsizetype>(1, lines(width).size()) * fontMetrics().lineSpacing();
}

QSize ClampedText::sizeHint() const
{
    const int w = std::min(fontMetrics().horizontalAdvance(m_text.left(200)) + 1, 400);
    return {w, heightForWidth(w)};
}

QSize ClampedText::minimumSizeHint() const
{
    return {10, fontMetrics().lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(m_colour);
    p.setFont(font());
    int y = 0;
    for (const QString& line : lines(width())) {
        p.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fontMetrics().lineSpacing();
    }
}

} // namespace kestrum::kit
