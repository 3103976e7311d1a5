// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Applications.h"
#include "platform/Workspace.h"
#include "platform/linux/InstalledPrograms.h"

#include <QMutex>

#include <xcb/xcb.h>

namespace kestrum {

class AtSpiFrontmost;

// Processes from /proc; the front and activation through the window manager's EWMH hints, on a
// connection of its own so any thread may ask. Where X names no active window, the front is
// the one the accessibility bus announced.
class X11Applications final : public Applications {
public:
    explicit X11Applications(const AtSpiFrontmost* accessibilityFront = nullptr)
        : m_accessibilityFront(accessibilityFront)
    {
    }
    ~X11Applications() override;
    X11Applications(const X11Applications&) = delete;
    X11Applications& operator=(const X11Applications&) = delete;

    std::optional<RunningApplication> application(qint64 pid) override;
    bool isTerminated(const RunningApplication& app) override;
    bool activate(const RunningApplication& app) override;
    std::optional<qint64> frontmostPid() override;
    // The entry found the way the tray icons' applications are (window → process → program →
    // entry, or the window class against StartupWMClass and entry ids).
    std::optional<QString> localizedName(const RunningApplication& app) override;
    qint64 ownPid() const override;

private:
    // Opens the connection on first use; null without an X server. Holds m_lock.
    xcb_connection_t* connection();
    // The process of the active X window; none when X names none. Holds m_lock.
    std::optional<qint64> activeWindowPid(xcb_connection_t* c);

    const AtSpiFrontmost* m_accessibilityFront;
    installed::Catalog m_installed;
    QMutex m_lock;
    xcb_connection_t* m_connection = nullptr;
    bool m_tried = false;
};

} // namespace kestrum
