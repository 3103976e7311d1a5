// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PanelWindow.h"

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace kestrum {

class CompositedShape;
class DialogHoles;
class Model;
class RootView;
class X11StayAbove;
class Workspace;

// The one borderless window over the notch: above other windows and panels, on every workspace,
// never moved by a window manager, showing the root view. Translucent while a compositor runs;
// shaped by a mask otherwise, so the rounded corners are real. It follows the compositor as it
// comes and goes. Where one of our dialogs lies over it, it has a hole.
class NotchPanel final : public QWidget, public PanelWindow {
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 160;

    // `workspace` tells the commands tab which application is in front; may be null.
    explicit NotchPanel(Model& model, Workspace* workspace = nullptr);
    ~NotchPanel() override;

    // Where the window is going, in the y-up space of the primary screen as it is now: when
    // that screen moves, the same place in the window's own terms is a different frame.
    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool animate) override;
    bool isVisible() const override { return QWidget::isVisible(); }
    void orderFrontRegardless() override;
    void orderOut() override;
    void makeKey() override;
    void resignKey() override;
    bool isKey() const override { return isActiveWindow(); }
    void focusPage() override;
    quintptr nativeId() const override { return quintptr(winId()); }

    RootView* rootView() const { return m_root; }
    // Drawn translucent over what lies below (a compositor runs), else opaque and cut by a mask.
    bool composited() const;

Q_SIGNALS:
    // The pointer entered or left the window, also by a warp, which moves it without motion.
    void pointerCrossed();

protected:
    void enterEvent(QEnterEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    RootView* m_root = nullptr;
    CompositedShape* m_shape = nullptr;
    X11StayAbove* m_stayAbove = nullptr;
    DialogHoles* m_dialogHoles = nullptr;
    QRect m_target;
    bool m_watchingPresses = false;
    quint32 m_previousFocus = 0;
    QPointer<QPropertyAnimation> m_animation;
};

} // namespace kestrum
