// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/LazyList.h"

#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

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

void LazyList::reset(int count, std::function<QWidget*(int)> row, std::function<QString(int)> key)
{
    // The keyboard stays where it was in the list (a row pinned or deleted with it), not lost
    // with the old rows: they go only once it is on a new one.
    QWidget* focused = QApplication::focusWidget();
    auto [focusRow, focusControl] = placeOf(focused);
    const std::optional<QString> focusKey
        = focusRow >= 0 && m_key && key ? std::optional<QString>(m_key(focusRow)) : std::nullopt;
    QList<QWidget*> old;
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        if (QWidget* w = item->widget())
            old.append(w);
        delete item;
    }
    m_row = std::move(row);
    m_key = std::move(key);
    m_count = std::max(0, count);
    m_built = 0;
    buildMore();
    if (focusKey) {
        for (int i = 0; i < m_count; ++i) {
            if (m_key(i) != *focusKey)
                continue;
            while (i >= m_built)
                buildMore();
            focusRow = i;
            break;
        }
    }
    if (focusRow >= 0 && m_built > 0) {
        focusPlace(std::min(focusRow, m_built - 1), focusControl);
    } else if (focusRow >= 0 && m_entry && KeyboardFocus::reachable(m_entry)) {
        KeyboardFocus::focusControl(m_entry, Qt::OtherFocusReason);
    } else if (focusRow >= 0) {
        // The list is empty now: the keyboard goes back to the control before it.
        for (QWidget* w : old) {
            if (!w->isAncestorOf(focused))
                w->hide();
        }
        focusNextPrevChild(false);
    }
    for (QWidget* w : old) {
        w->hide();
        w->deleteLater();
    }
}

void LazyList::buildMore()
{
    const int end = std::min(m_count, m_built + kBatch);
    for (; m_built < end; ++m_built) {
        QWidget* w = m_row(m_built);
        w->setParent(m_body);
        m_rows->insertWidget(m_built, w);
        // At once rather than when the layout gets to it, so the keyboard can go to it now.
        w->show();
        listenToKeys(w);
    }
}

void LazyList::listenToKeys(QWidget* row)
{
    row->installEventFilter(this);
    for (QWidget* child : row->findChildren<QWidget*>())
        child->installEventFilter(this);
}

QList<QWidget*> LazyList::controlsOf(QWidget* row)
{
    QList<QWidget*> controls = KeyboardFocus::readingOrder(row);
    if (KeyboardFocus::reachable(row))
        controls.prepend(row);
    return controls;
}

std::pair<int, int> LazyList::placeOf(const QWidget* widget) const
{
    if (!widget || !m_body->isAncestorOf(widget))
        return {-1, -1};
    for (int i = 0; i < m_built; ++i) {
        QWidget* row = rowAt(i);
        if (row && (row == widget || row->isAncestorOf(widget))) {
            const QList<QWidget*> controls = controlsOf(row);
            return {i, int(std::max<qsizetype>(0, controls.indexOf(const_cast<QWidget*>(widget))))};
        }
    }
    return {-1, -1};
}

void LazyList::focusPlace(int row, int control)
{
    QWidget* target = rowAt(row);
    if (!target)
        return;
    const QList<QWidget*> controls = controlsOf(target);
    if (controls.isEmpty())
        return;
    KeyboardFocus::focusControl(controls[std::clamp(control, 0, int(controls.size()) - 1)], Qt::OtherFocusReason);
}

void LazyList::setEntry(QWidget* entry)
{
    m_entry = entry;
    entry->installEventFilter(this);
}

int LazyList::rowWithControls(int from, int step)
{
    for (int i = from; i >= 0; i += step) {
        if (i >= m_built && m_built < m_count)
            buildMore();
        if (i >= m_built)
            return -1;
        if (!controlsOf(rowAt(i)).isEmpty())
            return i;
    }
    return -1;
}

bool LazyList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QScrollArea::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool up = key->key() == Qt::Key_Up;
    if ((!up && key->key() != Qt::Key_Down) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QScrollArea::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->hasFocus())
        return QScrollArea::eventFilter(watched, event);
    if (widget == m_entry) {
        const int first = up || !isVisible() ? -1 : rowWithControls(0, 1);
        if (first < 0)
            return QScrollArea::eventFilter(watched, event);
        focusPlace(first, 0);
        return true;
    }
    const auto [row, control] = placeOf(widget);
    if (row < 0)
        return QScrollArea::eventFilter(watched, event);
    const int next = rowWithControls(row + (up ? -1 : 1), up ? -1 : 1);
    if (next >= 0)
        focusPlace(next, control);
    else if (up && m_entry && KeyboardFocus::reachable(m_entry))
        KeyboardFocus::focusControl(m_entry, Qt::OtherFocusReason);
    return true;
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
