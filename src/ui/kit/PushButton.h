// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace kestrum::kit {

// A standard push button: its text, in a tint colour, on a rounded light ground.
class PushButton : public QAbstractButton {
    Q_OBJECT

public:
    PushButton(const QString& text, int points, QWidget* parent = nullptr);
    void setTint(const QColor& tint);
    const QColor& tint() const { return m_tint; }
    // A prominent button: filled with this colour instead of the light ground.
    void setFill(const QColor& fill);
    const QColor& fill() const { return m_fill; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint = Qt::white;
    QColor m_fill;
};

} // namespace kestrum::kit
