// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace kestrum {

// A running application as the workspace lists it.
struct RunningApplication {
    qint64 pid = 0;
    QString name;
    // The window class the application announces; empty when unknown.
    QString id;
    bool operator==(const RunningApplication&) const = default;
};

// The desktop around the program: which application is in front, this process, motion settings.
class Workspace {
public:
    virtual ~Workspace() = default;
    // The application whose window is active; this process when one of its windows has the keyboard.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual qint64 ownPid() const = 0;
    // The desktop asks for less motion (animations off).
    virtual bool reduceMotion() = 0;
};

} // namespace kestrum
