// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPainterPath>
#include <QRegion>

#include <functional>

class QWidget;

namespace kestrum {

// Keeps the rounded outline of a borderless window right whether or not a compositor runs. The
// window has an alpha channel from the start: while a compositor runs it is drawn translucent,
// its antialiased edges over what lies below; without one its transparent pixels would show
// black, so it is drawn opaque in the panel's ground and cut by a mask of its outline. It follows
// the compositor as it is switched off and on or starts later.
class CompositedShape final : public QObject {
public:
    // Made in the window's constructor, before the window is shown; `outline` is the window's
    // shape in its own coordinates, `holes` what is cut out of it whether composited or not.
    CompositedShape(
        QWidget* window, std::function<QPainterPath()> outline, std::function<QRegion()> holes = {});

    bool composited() const { return m_composited; }
    // After the outline changed (a new size, another shape).
    void updateMask();
    // The window's ground, first thing in its paint event.
    void paintGround();

private:
    void setComposited(bool composited);

    QWidget* m_window;
    std::function<QPainterPath()> m_outline;
    std::function<QRegion()> m_holes;
    bool m_composited = false;
};

} // namespace kestrum
