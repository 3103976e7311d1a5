// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Workspace.h"
#include "platform/linux/DesktopMotion.h"

#include <optional>

namespace kestrum {

// The frontmost application from the window manager's _NET_ACTIVE_WINDOW; the motion setting
// from the desktop's settings. Needs the Qt GUI application on the xcb platform.
class X11Workspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmostApplication() override;
    qint64 ownPid() const override;
    bool reduceMotion() override;

private:
    DesktopMotion m_motion;
};

} // namespace kestrum
