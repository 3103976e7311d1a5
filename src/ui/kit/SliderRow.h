// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace kestrum::kit {

class ValueSlider;

// A titled slider with its value written beside it.
class SliderRow : public QWidget {
    Q_OBJECT

public:
    SliderRow(const QString& title, int minimum, int maximum, QWidget* parent = nullptr);
    ValueSlider* slider() const { return m_slider; }
    // Writes the value text; the default shows the plain number.
    void setValueText(std::function<QString(int)> text);
    int value() const;
    void setValue(int value);
    // The title in a column of this width; the value centred in one of its own.
    void setTitleWidth(int width);
    void setValueWidth(int width);
    // Writes a text for a value that sits between the slider's positions.
    void showText(const QString& text);
    QLabel* valueLabel() const { return m_value; }

Q_SIGNALS:
    void valueChanged(int value);

private:
    void showValue(int value);

    ValueSlider* m_slider;
    QLabel* m_value;
    QLabel* m_title;
    std::function<QString(int)> m_text;
};

} // namespace kestrum::kit
