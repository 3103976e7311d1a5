// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Workspace.h"

#include <optional>

namespace kestrum {

// Running applications by process id, for the menu commands. May be called from any thread.
class Applications {
public:
    virtual ~Applications() = default;
    // The application of that process; none when no such process runs.
    virtual std::optional<RunningApplication> application(qint64 pid) = 0;
    // The process has ended, or its id now belongs to another program.
    virtual bool isTerminated(const RunningApplication& app) = 0;
    // Brings the application's windows to the front; false when it has none or the desktop refuses.
    virtual bool activate(const RunningApplication& app) = 0;
    // The process id of the application in front.
    virtual std::optional<qint64> frontmostPid() = 0;
    // The name the application's desktop entry gives it in the user's language; none when no
    // installed entry is the application's. Reads other processes' files: never on the main thread.
    virtual std::optional<QString> localizedName(const RunningApplication& app) = 0;
    virtual qint64 ownPid() const = 0;
};

} // namespace kestrum
