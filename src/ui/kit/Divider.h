// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace kestrum::kit {

// A thin horizontal line between parts of a page, white at a low opacity; a separator to a
// screen reader.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr, double opacity = 0.12);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_opacity;
};

} // namespace kestrum::kit
