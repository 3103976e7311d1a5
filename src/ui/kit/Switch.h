// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace kestrum::kit {

// An on/off switch in the accent colour; its label is its accessible name.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrum::kit
