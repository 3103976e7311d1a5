// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimApplications.h"

namespace kestrum {

std::optional<RunningApplication> SimApplications::application(qint64 pid)
{
    auto found = apps.find(pid);
    if (found == apps.end())
        return std::nullopt;
    return found->second.app;
}

bool SimApplications::isTerminated(const RunningApplication& app)
{
    auto found = apps.find(app.pid);
    return found == apps.end() || found->second.terminated;
}

bool SimApplications::activate(const RunningApplication& app)
{
    activations.append(app.pid);
    auto found = apps.find(app.pid);
    return found != apps.end() && found->second.activates;
}

RunningApplication& SimApplications::add(qint64 pid, const QString& name)
{
    App& entry = apps[pid];
    entry = App{RunningApplication{pid, name, QString()}, false, true};
    return entry.app;
}

} // namespace kestrum
