// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>

namespace kestrum::kit {

// A choice of one of a few values, shown as the chosen one's text on a rounded ground with a
// small up-and-down chevron; a click lists the choices.
class Picker : public QComboBox {
    Q_OBJECT

public:
    explicit Picker(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrum::kit
