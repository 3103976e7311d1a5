// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestrum {

// Keys of a power source's description and the two states it reports.
inline const QString kPowerCurrentCapacity = QStringLiteral("Current Capacity"); // integer
inline const QString kPowerMaxCapacity = QStringLiteral("Max Capacity"); // integer
inline const QString kPowerSourceState = QStringLiteral("Power Source State"); // text
inline const QString kPowerStateAC = QStringLiteral("AC Power");
inline const QString kPowerStateBattery = QStringLiteral("Battery Power");

// The machine's power sources (its batteries and UPS units). Main thread; answers at once.
class PowerSources {
public:
    virtual ~PowerSources() = default;
    // One description per source, in the system's order; an empty map is a source without a
    // usable description. nullopt when the power-source information cannot be read at all.
    virtual std::optional<QList<QVariantMap>> sources() = 0;
};

} // namespace kestrum
