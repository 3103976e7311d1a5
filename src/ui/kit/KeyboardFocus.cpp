// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/KeyboardFocus.h"

#include "ui/kit/Kit.h"
#include "ui/kit/Painting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace kestrum::kit {

namespace {

// The shown children of a widget in reading order: lines from top to bottom, each left to right.
// A child joins a line when its top lies above the middle of the line's first child or its own
// middle above that child's bottom, so rows of controls that are centred against each other stay
// one line (a small button beside a taller picture too).
// `keep` stays in the order although hidden: the control that had the keyboard when it hid.
QList<QWidget*> childrenInReadingOrder(const QWidget* parent, const QWidget* keep = nullptr)
{
    QList<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow()
            && (!child->isHidden() || (keep && (child == keep || child->isAncestorOf(keep)))))
            children.append(child);
    }
    std::stable_sort(children.begin(), children.end(),
        [](const QWidget* a, const QWidget* b) { return a->geometry().top() < b->geometry().top(); });
    QList<QWidget*> ordered;
    qsizetype start = 0;
    while (start < children.size()) {
        const QRect first = children[start]->geometry();
        const int middle = first.top() + first.height() / 2;
        const auto sameLine = [&](const QRect& r) {
            return r.top() < std::max(middle, first.top() + 1) || r.top() + r.height() / 2 < first.bottom();
        };
        qsizetype end = start + 1;
        while (end < children.size() && sameLine(children[end]->geometry()))
            ++end;
        QList<QWidget*> line = children.mid(start, end - start);
        std::stable_sort(line.begin(), line.end(),
            [](const QWidget* a, const QWidget* b) { return a->geometry().left() < b->geometry().left(); });
        ordered.append(line);
        start = end;
    }
    return ordered;
}

void collect(const QWidget* parent, QList<QWidget*>& all, const QWidget* keep)
{
    for (QWidget* child : childrenInReadingOrder(parent, keep)) {
        all.append(child);
        collect(child, all, keep);
    }
}

// Every shown widget under root in reading order, root's own first (and `keep`, shown or not).
QList<QWidget*> documentOrder(QWidget* root, const QWidget* keep = nullptr)
{
    QList<QWidget*> all;
    collect(root, all, keep);
    return all;
}

bool isReturn(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

} // namespace

KeyboardFocus::KeyboardFocus()
{
    connect(qApp, &QApplication::focusChanged, this, &KeyboardFocus::focusChanged);
}

KeyboardFocus& KeyboardFocus::instance()
{
    static auto* focus = new KeyboardFocus;
    return *focus;
}

void KeyboardFocus::install(QWidget* root)
{
    KeyboardFocus& self = instance();
    self.m_roots.removeAll(nullptr);
    if (!self.m_roots.contains(root))
        self.m_roots.append(root);
}

bool KeyboardFocus::inRoots(const QWidget* widget) const
{
    return std::any_of(m_roots.begin(), m_roots.end(),
        [widget](const QPointer<QWidget>& root) { return root && (root == widget || root->isAncestorOf(widget)); });
}

bool KeyboardFocus::reachable(const QWidget* widget)
{
    if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() || !widget->isEnabled())
        return false;
    // Scrolling follows the focus, so a scroll bar is no stop of its own; a scroll area takes the
    // keyboard only where it is itself the control: a list view, a text.
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    if (qobject_cast<const QAbstractScrollArea*>(widget))
        return qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
            || qobject_cast<const QTextEdit*>(widget);
    return true;
}

bool KeyboardFocus::drawsRing(const QWidget* widget)
{
    return !qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QAbstractScrollArea*>(widget);
}

QList<QWidget*> KeyboardFocus::readingOrder(QWidget* root)
{
    QList<QWidget*> order = documentOrder(root);
    order.removeIf([](const QWidget* w) { return !reachable(w); });
    return order;
}

void KeyboardFocus::focusControl(QWidget* control, Qt::FocusReason reason)
{
    // A line edit reached by Tab selects its text inside its focus-in, and that caret move goes
    // to a screen reader before the focus does: Orca then takes the field for focused already and
    // keeps silent about it. So the focus first, the selection after it.
    auto* field = qobject_cast<QLineEdit*>(control);
    if (field && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
        field->setFocus(Qt::OtherFocusReason);
        if (!field->text().isEmpty() && !field->hasSelectedText())
            field->selectAll();
    } else {
        control->setFocus(reason);
    }
    // Every scroll area around it shows it, innermost first.
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(control, 4, 4);
    }
}

bool KeyboardFocus::focusFirst(QWidget* root, Qt::FocusReason reason)
{
    // Reading order goes by place, and a tree built just now has none until its layouts ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QWidget*> order = readingOrder(root);
    if (order.isEmpty())
        return false;
    focusControl(order.first(), reason);
    return true;
}

bool KeyboardFocus::moveFocus(QWidget* root, bool next)
{
    QWidget* focused = QApplication::focusWidget();
    // Where the focus stands among the controls: also when it is on a widget Tab does not stop at,
    // or on one that just hid (the keyboard then goes on from its place, not from the top).
    const QList<QWidget*> all = documentOrder(root, focused);
    QList<QWidget*> order;
    qsizetype at = -1;
    for (QWidget* w : all) {
        if (w == focused)
            at = order.size();
        if (reachable(w))
            order.append(w);
    }
    if (order.isEmpty())
        return false;
    qsizetype target;
    if (at < 0)
        target = next ? 0 : order.size() - 1;
    else if (next && at == order.size() && focused && !reachable(focused))
        // The last control hid or was disabled under the keyboard: its neighbour before it, not
        // round to the top.
        target = order.size() - 1;
    else if (next)
        target = order.value(at) == focused ? (at + 1) % order.size() : at % order.size();
    else
        target = (at - 1 + order.size()) % order.size();
    focusControl(order[target], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void KeyboardFocus::paintRing(QPainter& painter, const QWidget* widget)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent(), 2.0));
    painter.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(widget->rect()).adjusted(1.0, 1.0, -1.0, -1.0);
    const double radius = std::min(6.0, std::min(r.width(), r.height()) / 2.0);
    painter.drawPath(roundedRect(r, radius));
    // A dark line inside, so the ring also shows on a control filled with the accent.
    painter.setPen(QPen(panelGround(), 1.0));
    const QRectF inner = r.adjusted(1.5, 1.5, -1.5, -1.5);
    painter.drawPath(roundedRect(inner, std::max(0.0, radius - 1.5)));
}

void KeyboardFocus::focusChanged(QWidget*, QWidget* now)
{
    if (m_current) {
        m_current->removeEventFilter(this);
        m_current->update();
    }
    m_current = nullptr;
    m_roots.removeAll(nullptr);
    if (now && inRoots(now)) {
        m_current = now;
        now->installEventFilter(this);
        now->update();
    }
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_current)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && drawsRing(widget)) {
        // The control paints itself first; the ring goes on top.
        static_cast<QObject*>(widget)->event(event);
        QPainter painter(widget);
        paintRing(painter, widget);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isReturn(key) && !key->isAutoRepeat()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                button->click();
                return true;
            }
            if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable()) {
                combo->showPopup();
                return true;
            }
        }
    }
    return false;
}

} // namespace kestrum::kit
