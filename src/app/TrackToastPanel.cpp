// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrackToastPanel.h"

#include "app/CompositedShape.h"
#include "interface/RootView.h"
#include "media/ui/TrackToastView.h"
#include "platform/linux/ScreenSpace.h"
#include "ui/kit/Kit.h"

#include <QEasingCurve>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrum {

namespace {

QEasingCurve curveOf(TrackToastCurve curve)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    if (curve == TrackToastCurve::easeOut)
        c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    else
        c.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return c;
}

} // namespace

TrackToastPanel::TrackToastPanel()
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
            | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    , m_wing(new TrackToastView(this))
{
    setObjectName(QStringLiteral("TrackToastPanel"));
    // Named apart from the panel, so whatever looks for the panel by its name never finds the wing.
    setWindowTitle(QStringLiteral("Kestrum Einblendung"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_shape = new CompositedShape(this, [this] { return TrackToastView::shape(QSizeF(size())); });
    kit::applyDarkStyle(this);
    m_stepper.setTimerType(Qt::PreciseTimer);
    m_stepper.setInterval(kStepMs);
    connect(&m_stepper, &QTimer::timeout, this, &TrackToastPanel::step);
}

TrackToastPanel::~TrackToastPanel()
{
    stopAnimation();
}

QRectF TrackToastPanel::frame() const
{
    return ScreenSpace::current().toYUp(QRectF(geometry()));
}

void TrackToastPanel::stopAnimation()
{
    ++m_serial;
    m_stepper.stop();
    m_finish = nullptr;
}

void TrackToastPanel::setFrame(const QRectF& frame)
{
    stopAnimation();
    m_target = frame;
    m_restWidth = std::max(m_restWidth, frame.width());
    setGeometry(ScreenSpace::current().toQt(frame).toAlignedRect());
}

void TrackToastPanel::animateFrame(
    const QRectF& target, double seconds, TrackToastCurve curve, std::function<void()> completion)
{
    stopAnimation();
    m_target = target;
    m_restWidth = std::max(m_restWidth, target.width());
    const QRect end = ScreenSpace::current().toQt(target).toAlignedRect();
    const quint64 serial = m_serial;
    const auto finish = [this, serial, completion = std::move(completion)] {
        if (serial == m_serial && completion)
            completion();
    };
    const int ms = int(std::lround(seconds * 1000.0));
    if (ms <= 0) {
        // At once; the completion still comes after the caller is done, as after a real animation.
        setGeometry(end);
        QTimer::singleShot(0, this, finish);
        return;
    }
    // Stepped by a precise timer of its own, so the steps keep a fixed 16 ms whatever other
    // animations of the program do.
    m_from = geometry();
    m_to = end;
    m_curve = curveOf(curve);
    m_duration = ms;
    m_finish = finish;
    m_clock.start();
    m_stepper.start();
}

void TrackToastPanel::step()
{
    const double t = std::min(1.0, double(m_clock.elapsed()) / double(std::max(1, m_duration)));
    const double v = m_curve.valueForProgress(t);
    const auto mix = [v](int a, int b) { return int(std::lround(a + (b - a) * v)); };
    setGeometry(QRect(QPoint(mix(m_from.left(), m_to.left()), mix(m_from.top(), m_to.top())),
        QSize(mix(m_from.width(), m_to.width()), mix(m_from.height(), m_to.height()))));
    Q_EMIT frameStepped();
    if (t < 1.0)
        return;
    m_stepper.stop();
    if (auto finish = std::exchange(m_finish, nullptr))
        finish();
}

void TrackToastPanel::standBeside(RootView* notch)
{
    m_notch = notch;
    if (m_notch)
        m_notch->setWingBeside(isVisible());
}

void TrackToastPanel::orderFront()
{
    show();
    raise();
    if (m_notch)
        m_notch->setWingBeside(true);
}

void TrackToastPanel::orderOut()
{
    stopAnimation();
    m_restWidth = 0.0;
    hide();
    if (m_notch)
        m_notch->setWingBeside(false);
}

void TrackToastPanel::setContent(const TrackToastContent& content)
{
    m_wing->setContent(content);
}

void TrackToastPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_wing->setFullWidth(std::max(m_restWidth, double(width())));
    m_wing->setGeometry(rect());
    m_shape->updateMask();
}

bool TrackToastPanel::composited() const
{
    return m_shape->composited();
}

void TrackToastPanel::paintEvent(QPaintEvent*)
{
    m_shape->paintGround();
}

} // namespace kestrum
