// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/CardColumn.h"

#include "ui/kit/Card.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrum::kit {

QVBoxLayout* cardColumn(Card* card)
{
    card->setFixedHeight(164);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignTop);
    return column;
}

QHBoxLayout* cardHeader(QWidget* card, QVBoxLayout* column, const QString& symbol, int symbolSize, const QString& title)
{
    auto* box = new QWidget(card);
    box->setFixedHeight(12);
    auto* header = new QHBoxLayout(box);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    auto* glyph = new QLabel(box);
    glyph->setPixmap(symbolPixmap(symbol, accent(), symbolSize, card->devicePixelRatioF()));
    glyph->setFixedSize(symbolSize, 12);
    glyph->setAlignment(Qt::AlignCenter);
    header->addWidget(glyph);
    header->addWidget(plainLabel(title, 9, QFont::Bold, accent(), box));
    header->addStretch(1);
    column->addWidget(box);
    return header;
}

} // namespace kestrum::kit
