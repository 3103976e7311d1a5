// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Workspace.h"
#include "platform/linux/DesktopMotion.h"

#include <optional>

namespace kestrum {

class AtSpiFrontmost;

// The frontmost application from the window manager's _NET_ACTIVE_WINDOW, or, when it names no
// window (a native Wayland client is in front), from the accessibility bus; the motion setting
// from the desktop's settings. Needs the Qt GUI application on the xcb platform.
class X11Workspace final : public Workspace {
public:
    explicit X11Workspace(const AtSpiFrontmost* accessibilityFront = nullptr)
        : m_accessibilityFront(accessibilityFront)
    {
    }
    std::optional<RunningApplication> frontmostApplication() override;
    qint64 ownPid() const override;
    bool reduceMotion() override;

private:
    const AtSpiFrontmost* m_accessibilityFront;
    DesktopMotion m_motion;
};

} // namespace kestrum
