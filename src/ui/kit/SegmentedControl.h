// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace kestrum::kit {

// A row of mutually exclusive segments.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList& segments, QWidget* parent = nullptr);
    int current() const;
    // An index outside the segments leaves none selected.
    void setCurrent(int index);
    QAbstractButton* segment(int index) const;

Q_SIGNALS:
    void currentChanged(int index);

private:
    QButtonGroup* m_group;
};

} // namespace kestrum::kit
