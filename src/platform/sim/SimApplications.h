// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Applications.h"

#include <QList>

#include <map>
#include <optional>

namespace kestrum {

// Applications by process id; the frontmost one is settable.
class SimApplications final : public Applications {
public:
    struct App {
        RunningApplication app;
        bool terminated = false;
        bool activates = true;
    };
    std::optional<RunningApplication> application(qint64 pid) override;
    bool isTerminated(const RunningApplication& app) override;
    bool activate(const RunningApplication& app) override;
    std::optional<qint64> frontmostPid() override { return frontmost; }
    std::optional<QString> localizedName(const RunningApplication& app) override
    {
        const auto it = localizedNames.find(app.pid);
        return it == localizedNames.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    qint64 ownPid() const override { return own; }

    RunningApplication& add(qint64 pid, const QString& name);

    std::map<qint64, App> apps;
    // Names of the applications' desktop entries, by process id.
    std::map<qint64, QString> localizedNames;
    std::optional<qint64> frontmost;
    qint64 own = 1;
    QList<qint64> activations;
};

} // namespace kestrum
