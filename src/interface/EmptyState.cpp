// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/EmptyState.h"

#include "ui/kit/Kit.h"
#include "ui/kit/Symbols.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrum {

QWidget* emptyState(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 18, 0, 18);
    column->setSpacing(10);

    QColor tint = kit::accent();
    tint.setAlphaF(0.8f);
    auto* icon = new QLabel(block);
    icon->setPixmap(kit::symbolPixmap(symbol, tint, 27, block->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);

    QLabel* heading = kit::plainLabel(title, 13, QFont::Medium, Qt::white, block);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);

    QLabel* detail = kit::plainLabel(subtitle, 11, QFont::Normal, kit::grey(), block);
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    column->addWidget(detail);
    return block;
}

} // namespace kestrum
