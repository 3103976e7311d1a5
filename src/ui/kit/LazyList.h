// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QScrollArea>
#include <QString>

#include <functional>

class QVBoxLayout;

namespace kestrum::kit {

// A vertical list that builds its rows in batches while it is scrolled, so a list of thousands
// costs only the rows that were seen.
class LazyList : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kBatch = 40;

    explicit LazyList(QWidget* parent = nullptr, int spacing = 8);
    // Drops every row and starts again with `count` rows made by `row(index)`.
    void reset(int count, std::function<QWidget*(int)> row);
    int count() const { return m_count; }
    int built() const { return m_built; }
    // Builds the next batch, as scrolling near the end does.
    void buildMore();
    QWidget* rowAt(int index) const;

private:
    void scrolled(int value);

    QWidget* m_body;
    QVBoxLayout* m_rows;
    std::function<QWidget*(int)> m_row;
    int m_count = 0;
    int m_built = 0;
};

} // namespace kestrum::kit
