// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>
#include <QStringList>

namespace kestrum::kit {

// A pop-up menu of choices: the chosen one on a rounded light ground with a chevron; a click
// lists them all.
class PopUpButton : public QComboBox {
    Q_OBJECT

public:
    PopUpButton(const QStringList& choices, int points, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrum::kit
