// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QVBoxLayout;

namespace kestrum::kit {

// A button whose label is a text of up to `lines` lines (ClampedText), taking the free width;
// more lines may follow in its column. Its accessible name is the text.
class ClampedTextButton : public QAbstractButton {
    Q_OBJECT

public:
    ClampedTextButton(const QString& text, int points, int lines, QWidget* parent = nullptr);
    // The column the text stands in, for lines under it.
    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent*) override { }

private:
    QVBoxLayout* m_column;
};

} // namespace kestrum::kit
