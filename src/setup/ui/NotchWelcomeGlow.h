// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QWidget>

class QVariantAnimation;

namespace kestrum {

// The greeting of the first start: a black cap a little larger than the notch, hanging from the
// top of the screen, with a glowing outline whose colours sweep around it.
class NotchWelcomeGlow : public QWidget {
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 20.0;
    static constexpr double kInset = 5.0;
    static constexpr double kLineWidth = 3.0;
    static constexpr int kSweepMs = 1300;

    // With reduceMotion the outline stands still at its start angle.
    explicit NotchWelcomeGlow(bool reduceMotion, QWidget* parent = nullptr);

    // Square top corners, bottom corners rounded with a continuous curve.
    static QPainterPath capShape(const QRectF& rect, double radius = kCornerRadius);
    // The stroked outline: the cap inset on the left, right and bottom.
    static QPainterPath outlineShape(const QSizeF& size);

    bool reduceMotion() const { return m_reduceMotion; }
    bool sweeping() const;
    // The gradient's start angle in degrees, clockwise.
    double angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_reduceMotion;
    double m_angle = 0.0;
    QVariantAnimation* m_sweep = nullptr;
};

} // namespace kestrum
