// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PowerSources.h"

#include <QStringList>

namespace kestrum {

// Power sources whose descriptions a test scripts. No information at all by default.
class SimPowerSources final : public PowerSources {
public:
    std::optional<QList<QVariantMap>> sources() override
    {
        ++reads;
        if (callLog)
            callLog->append(QStringLiteral("power"));
        return info;
    }

    // A source as the machine describes a battery.
    static QVariantMap battery(qint64 current, qint64 max, const QString& state)
    {
        return {{kPowerCurrentCapacity, current}, {kPowerMaxCapacity, max}, {kPowerSourceState, state}};
    }

    std::optional<QList<QVariantMap>> info;
    int reads = 0;
    QStringList* callLog = nullptr;
};

} // namespace kestrum
