#include "app/CoverPanel.h"

#include "interface/kit/Kit.h"
#include "media/ui/NotchWing.h"
#include "platform/linux/ScreenSpace.h"
#include "platform/linux/Xcb.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

QEasingCurve curveOf(WingCurve curve)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    if (curve == WingCurve::easeOut)
        c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    else
        c.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return c;
}

} // namespace

CoverPanel::CoverPanel()
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
            | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    , m_wing(new NotchWing(this))
{
    setObjectName(QStringLiteral("CoverPanel"));
    setWindowTitle(QStringLiteral("Kestrum"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_composited = compositorRunning();
    if (m_composited)
        setAttribute(Qt::WA_TranslucentBackground);
    kit::applyDarkStyle(this);
}

CoverPanel::~CoverPanel()
{
    stopAnimation();
}

QRectF CoverPanel::frame() const
{
    return ScreenSpace::current().toYUp(QRectF(geometry()));
}

void CoverPanel::stopAnimation()
{
    ++m_serial;
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
    }
    m_animation = nullptr;
}

void CoverPanel::setFrame(const QRectF& frame)
{
    stopAnimation();
    m_target = frame;
    m_restWidth = std::max(m_restWidth, frame.width());
    setGeometry(ScreenSpace::current().toQt(frame).toAlignedRect());
}

void CoverPanel::animateFrame(const QRectF& target, double seconds, WingCurve curve, std::function<void()> completion)
{
    stopAnimation();
    m_target = target;
    m_restWidth = std::max(m_restWidth, target.width());
    const QRect end = ScreenSpace::current().toQt(target).toAlignedRect();
    const quint64 serial = m_serial;
    const auto finish = [this, serial, completion = std::move(completion)] {
        if (serial != m_serial)
            return;
        m_animation = nullptr;
        if (completion)
            completion();
    };
    const int ms = int(std::lround(seconds * 1000.0));
    if (ms <= 0) {
        // At once; the completion still comes after the caller is done, as after a real animation.
        setGeometry(end);
        QTimer::singleShot(0, this, finish);
        return;
    }
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(ms);
    animation->setEasingCurve(curveOf(curve));
    animation->setStartValue(geometry());
    animation->setEndValue(end);
    connect(animation, &QPropertyAnimation::valueChanged, this, &CoverPanel::frameStepped);
    connect(animation, &QPropertyAnimation::finished, this, finish);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CoverPanel::orderFront()
{
    show();
    raise();
}

void CoverPanel::orderOut()
{
    stopAnimation();
    m_restWidth = 0.0;
    hide();
}

void CoverPanel::setContent(const WingContent& content)
{
    m_wing->setContent(content);
}

void CoverPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_wing->setFullWidth(std::max(m_restWidth, double(width())));
    m_wing->setGeometry(rect());
    updateMask();
}

void CoverPanel::updateMask()
{
    if (m_composited)
        return;
    const QPainterPath outline = NotchWing::shape(QSizeF(size()));
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace kestrum
