// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

namespace kestrum::kit {

// A slider whose positions stand for values of a unit (seconds): a screen reader hears the value
// in that unit rather than the position's number.
class ValueSlider : public QSlider {
    Q_OBJECT

public:
    explicit ValueSlider(QWidget* parent = nullptr);
    // Position 0 stands for `atZero`, each further position for `perPosition` more.
    void setUnit(double perPosition, double atZero = 0.0);
    double valueAt(int position) const { return m_atZero + position * m_perPosition; }
    int positionOf(double value) const;
    // The value a single step moves by.
    double stepValue() const { return singleStep() * m_perPosition; }

private:
    double m_perPosition = 1.0;
    double m_atZero = 0.0;
};

} // namespace kestrum::kit
