// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrackToastWindow.h"

#include <QWidget>

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace kestrum {

class CompositedShape;
class TrackToastView;
class RootView;

// The window of the wing beside the notch: borderless, above everything, on every workspace,
// never moved by a window manager, never focused and transparent for the pointer.
class TrackToastPanel final : public QWidget, public TrackToastWindow {
    Q_OBJECT

public:
    TrackToastPanel();
    ~TrackToastPanel() override;

    QRectF frame() const override;
    void setFrame(const QRectF& frame) override;
    void animateFrame(
        const QRectF& target, double seconds, TrackToastCurve curve, std::function<void()> completion) override;
    bool isVisible() const override { return QWidget::isVisible(); }
    void orderFront() override;
    void orderOut() override;
    void setContent(const TrackToastContent& content) override;

    TrackToastView* wing() const { return m_wing; }
    // The view of the notch the wing stands beside: while the wing is up, the notch squares the
    // corner between them, so no desktop shows through where they meet.
    void standBeside(RootView* notch);
    bool animating() const { return m_stepper.isActive(); }
    // Drawn translucent over what lies below (a compositor runs), else opaque and cut by a mask.
    bool composited() const;

Q_SIGNALS:
    // Every step of a frame animation, as the window moves.
    void frameStepped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One step of a frame animation: 62.5 steps a second, a little more than a 60 Hz display shows.
    static constexpr int kStepMs = 16;

    void step();
    void stopAnimation();

    TrackToastView* m_wing;
    CompositedShape* m_shape = nullptr;
    QPointer<RootView> m_notch;
    QRectF m_target;
    // The widest frame since the window was last hidden: the wing at rest, whose content stays
    // in place while the window grows or shrinks.
    double m_restWidth = 0.0;
    // Counts animations, so a posted completion of one that was stopped does nothing.
    quint64 m_serial = 0;
    QTimer m_stepper;
    QElapsedTimer m_clock;
    QRect m_from;
    QRect m_to;
    QEasingCurve m_curve;
    int m_duration = 0;
    std::function<void()> m_finish;
};

} // namespace kestrum
