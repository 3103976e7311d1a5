// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kestrum::kit {

// A rounded panel of white at a low opacity (4 % unless told), the ground of rows, fields and
// tiles; with a hover opacity it lightens under the pointer. A plain container to a screen
// reader: a QFrame would reach it as a window frame of its own.
class Card : public QWidget {
    Q_OBJECT

public:
    explicit Card(QWidget* parent = nullptr, int radius = 12, double opacity = 0.04, double hoverOpacity = -1.0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius;
    double m_opacity;
    double m_hoverOpacity;
};

} // namespace kestrum::kit
