#pragma once

#include "platform/Workspace.h"

#include <optional>

namespace kestrum {

// The frontmost application from the window manager's _NET_ACTIVE_WINDOW; the motion setting
// from the desktop portal. Needs the Qt GUI application on the xcb platform.
class X11Workspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmostApplication() override;
    qint64 ownPid() const override;
    bool reduceMotion() override;

private:
    std::optional<bool> m_reduceMotion;
};

} // namespace kestrum
