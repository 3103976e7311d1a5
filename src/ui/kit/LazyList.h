// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <utility>

class QVBoxLayout;

namespace kestrum::kit {

// A vertical list that builds its rows in batches while it is scrolled, so a list of thousands
// costs only the rows that were seen.
class LazyList : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kBatch = 40;

    explicit LazyList(QWidget* parent = nullptr, int spacing = 8);
    // Drops every row and starts again with `count` rows made by `row(index)`. With `key`, what a
    // row stands for (a clip's text), the keyboard follows its row to where it moved (pinned to
    // the top); else it stays at the same place in the list.
    void reset(int count, std::function<QWidget*(int)> row, std::function<QString(int)> key = {});
    int count() const { return m_count; }
    int built() const { return m_built; }
    // Builds the next batch, as scrolling near the end does.
    void buildMore();
    QWidget* rowAt(int index) const;
    // The field above the list that filters it: Down there goes to the first row, Up from the
    // first row back to it.
    void setEntry(QWidget* entry);

protected:
    // Up and Down move the keyboard to the row above or below, onto its control in the same place;
    // rows without a control that takes the keyboard are stepped over.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrolled(int value);
    void listenToKeys(QWidget* row);
    // The row holding the widget and the place of the widget among the row's controls.
    std::pair<int, int> placeOf(const QWidget* widget) const;
    void focusPlace(int row, int control);
    // The first row from `from` on, going `step`, with a control that takes the keyboard (building
    // more rows going down); -1 when there is none.
    int rowWithControls(int from, int step);
    // A row's controls in reading order, the row first when it is one itself.
    static QList<QWidget*> controlsOf(QWidget* row);

    QWidget* m_body;
    QPointer<QWidget> m_entry;
    QVBoxLayout* m_rows;
    std::function<QWidget*(int)> m_row;
    std::function<QString(int)> m_key;
    int m_count = 0;
    int m_built = 0;
};

} // namespace kestrum::kit
