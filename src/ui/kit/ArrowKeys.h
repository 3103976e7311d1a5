// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kestrum::kit {

// Arrow keys move the keyboard between the members of one group of controls (a tab row, chips,
// segments), in the order given; Tab then leaves the group. In a row every arrow steps to the
// neighbour, going round at the ends; in a grid of `columns` Up and Down step a whole line and
// stop at the edges. Hidden and disabled members are stepped over.
class ArrowKeys : public QObject {
    Q_OBJECT

public:
    ArrowKeys(const QList<QWidget*>& members, int columns, QObject* parent);
    // A row of controls.
    static ArrowKeys* row(const QList<QWidget*>& members, QObject* parent) { return new ArrowKeys(members, 0, parent); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> m_members;
    int m_columns;
};

} // namespace kestrum::kit
