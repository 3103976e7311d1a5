// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/ArrowKeys.h"

#include "ui/kit/KeyboardFocus.h"

#include <QKeyEvent>

namespace kestrum::kit {

ArrowKeys::ArrowKeys(const QList<QWidget*>& members, int columns, QObject* parent)
    : QObject(parent)
    , m_columns(std::max(0, columns))
{
    for (QWidget* member : members) {
        m_members.append(member);
        member->installEventFilter(this);
    }
}

bool ArrowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const qsizetype at = m_members.indexOf(qobject_cast<QWidget*>(watched));
    if (at < 0)
        return false;
    const qsizetype n = m_members.size();
    qsizetype step = 0;
    bool wrap = true;
    switch (key->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = m_columns > 0 ? -m_columns : -1;
        wrap = m_columns == 0;
        break;
    case Qt::Key_Down:
        step = m_columns > 0 ? m_columns : 1;
        wrap = m_columns == 0;
        break;
    default:
        return false;
    }
    // Steps over members that cannot take the keyboard; at an edge without going round, stays.
    qsizetype i = at;
    for (qsizetype tries = 0; tries < n; ++tries) {
        qsizetype next = i + step;
        if (wrap)
            next = ((next % n) + n) % n;
        else if (next < 0 || next >= n)
            return true;
        i = next;
        QWidget* member = m_members[i];
        if (member && KeyboardFocus::reachable(member)) {
            KeyboardFocus::focusControl(member, Qt::OtherFocusReason);
            return true;
        }
    }
    return true;
}

} // namespace kestrum::kit
