// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QPointF>

#include <functional>

namespace kestrum {

enum class MouseButton : unsigned {
    left = 1u << 0,
    right = 1u << 1,
    middle = 1u << 2,
};
Q_DECLARE_FLAGS(MouseButtons, MouseButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MouseButtons)

// The pointer of the desktop, wherever it is and whichever application it is over.
class Pointer {
public:
    virtual ~Pointer() = default;
    // Location in the global y-up space (see Screens.h), points.
    virtual QPointF location() = 0;
    // Whether the pointer is over something this process can see. Beside XWayland the pointer
    // may rest on a native Wayland surface, where X keeps the last point it saw: location() is
    // then stale and the pointer is over none of our windows.
    virtual bool located() = 0;
    // Buttons held down right now.
    virtual MouseButtons pressedButtons() = 0;
    // Runs on the main thread whenever the pointer may have moved or a button changed, so a
    // poller that stopped or slowed down while nothing happened can start again.
    virtual void setActivityHandler(std::function<void()> handler) = 0;
    // Whether every motion and button change reaches the activity handler, so that a poller may
    // stop altogether while nothing happens; otherwise it may only slow down.
    virtual bool reportsActivity() const = 0;
};

} // namespace kestrum
