// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/LazyList.h"

#include "ui/kit/Kit.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kestrum::kit {

LazyList::LazyList(QWidget* parent, int spacing)
    : QScrollArea(parent)
    , m_body(new QWidget)
    , m_rows(new QVBoxLayout(m_body))
{
    makeQuietScrollArea(this);
    m_body->setAutoFillBackground(false);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(spacing);
    m_rows->addStretch(1);
    setWidget(m_body);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyList::scrolled);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { scrolled(verticalScrollBar()->value()); });
}

void LazyList::reset(int count, std::function<QWidget*(int)> row)
{
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_row = std::move(row);
    m_count = std::max(0, count);
    m_built = 0;
    buildMore();
}

void LazyList::buildMore()
{
    const int end = std::min(m_count, m_built + kBatch);
    for (; m_built < end; ++m_built) {
        QWidget* w = m_row(m_built);
        w->setParent(m_body);
        m_rows->insertWidget(m_built, w);
    }
}

QWidget* LazyList::rowAt(int index) const
{
    if (index < 0 || index >= m_built)
        return nullptr;
    return m_rows->itemAt(index)->widget();
}

void LazyList::scrolled(int value)
{
    // Within a screenful of the end: the next batch.
    if (m_built < m_count && value >= verticalScrollBar()->maximum() - viewport()->height())
        buildMore();
}

} // namespace kestrum::kit
