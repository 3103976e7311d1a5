// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace kestrum::kit {

// A small rounded tag, e.g. a filter chip; checkable chips fill with the accent when checked.
class Capsule : public QAbstractButton {
    Q_OBJECT

public:
    explicit Capsule(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Corners of this radius instead of round ends.
    void setRadius(int radius);
    // What a screen reader hears as the value of a checked capsule ("Ausgewählt").
    // Such a capsule is one choice of several: a screen reader hears it selected while checked.
    void setCheckedValue(const QString& value) { m_checkedValue = value; }
    QString accessibleValue() const { return isChecked() ? m_checkedValue : QString(); }
    bool isChoice() const { return !m_checkedValue.isEmpty(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int m_radius = -1;
    QString m_checkedValue;
};

} // namespace kestrum::kit
