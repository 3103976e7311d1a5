// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

namespace kestrum::kit {

// A small turning arc while something runs; it turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT

public:
    Spinner(const QString& accessibleName, const QColor& colour, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* m_timer;
    QColor m_colour;
    int m_angle = 0;
};

} // namespace kestrum::kit
