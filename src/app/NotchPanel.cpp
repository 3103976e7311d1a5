// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NotchPanel.h"

#include "app/CompositedShape.h"
#include "app/DialogHoles.h"
#include "interface/RootView.h"
#include "platform/linux/ScreenSpace.h"
#include "platform/linux/X11StayAbove.h"
#include "platform/linux/Xcb.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QWindow>

namespace kestrum {

NotchPanel::NotchPanel(Model& model, Workspace* workspace)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
            | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("NotchPanel"));
    setWindowTitle(QStringLiteral("Kestrum"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeDock);
    // Opened by hover the panel never holds the keyboard, and that is how it mostly opens: its
    // help texts show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    kit::applyDarkStyle(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The delegate decides the window's size; what the page holds never holds it larger.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_root = new RootView(model, workspace, this);
    layout->addWidget(m_root);
    // Our open and save panels show through, whatever the stacking.
    m_dialogHoles = new DialogHoles(this);
    m_shape = new CompositedShape(
        this, [this] { return m_root->currentShape(); }, [this] { return m_dialogHoles->within(geometry()); });
    connect(m_root, &RootView::shapeChanged, m_shape, &CompositedShape::updateMask);
    connect(m_dialogHoles, &DialogHoles::changed, m_shape, &CompositedShape::updateMask);
    if (qtXcbConnection())
        m_stayAbove = new X11StayAbove({}, this);
}

NotchPanel::~NotchPanel() = default;

bool NotchPanel::composited() const
{
    return m_shape->composited();
}

void NotchPanel::paintEvent(QPaintEvent*)
{
    // The intro's clear ground too blends into near-black without a compositor.
    m_shape->paintGround();
}

QRectF NotchPanel::frame() const
{
    if (m_target.isNull())
        return {};
    return ScreenSpace::current().toYUp(QRectF(m_target));
}

void NotchPanel::setFrame(const QRectF& frame, bool animate)
{
    const QRect target = ScreenSpace::current().toQt(frame).toAlignedRect();
    m_target = target;
    if (m_animation)
        m_animation->stop();
    if (!animate) {
        setGeometry(target);
        m_shape->updateMask();
        return;
    }
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(geometry());
    animation->setEndValue(target);
    connect(animation, &QPropertyAnimation::valueChanged, m_shape, &CompositedShape::updateMask);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    m_animation = animation;
}

void NotchPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (windowHandle() && !m_watchingPresses) {
        m_watchingPresses = true;
        windowHandle()->installEventFilter(this);
    }
    if (m_stayAbove)
        m_stayAbove->guard(std::uint32_t(winId()));
}

bool NotchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A click into a text field takes the keyboard, also in a panel opened by hover; a click on
    // a button leaves it with the application in front.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress && !isKey()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        QWidget* target = childAt(press->position().toPoint());
        if (target && (target->focusPolicy() & Qt::ClickFocus))
            makeKey();
    }
    return QWidget::eventFilter(watched, event);
}

bool NotchPanel::focusNextPrevChild(bool next)
{
    // With no control focused yet the window gets Tab; the panel's own order applies.
    return kit::KeyboardFocus::moveFocus(m_root, next);
}

void NotchPanel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Q_EMIT pointerCrossed();
}

void NotchPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Q_EMIT pointerCrossed();
}

void NotchPanel::orderFrontRegardless()
{
    show();
    raise();
}

void NotchPanel::orderOut()
{
    hide();
}

void NotchPanel::focusPage()
{
    m_root->focusPage();
}

void NotchPanel::makeKey()
{
    if (xcb_connection_t* c = qtXcbConnection()) {
        const XcbReply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (focus && focus->focus != winId())
            m_previousFocus = focus->focus;
    }
    show();
    raise();
    activateWindow();
    // Override-redirect windows get no focus from a window manager; ask the server directly.
    if (xcb_connection_t* c = qtXcbConnection()) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(winId()), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
}

void NotchPanel::resignKey()
{
    xcb_connection_t* c = qtXcbConnection();
    if (!c || !isActiveWindow())
        return;
    // None and PointerRoot are no windows to go back to.
    const bool hadWindow = m_previousFocus != XCB_WINDOW_NONE && m_previousFocus != XCB_INPUT_FOCUS_POINTER_ROOT;
    const xcb_window_t back = hadWindow ? xcb_window_t(m_previousFocus) : xcb_window_t(XCB_INPUT_FOCUS_POINTER_ROOT);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, back, XCB_CURRENT_TIME);
    xcb_flush(c);
    m_previousFocus = 0;
}

} // namespace kestrum
