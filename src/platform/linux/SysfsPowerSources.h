// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PowerSources.h"

#include <QByteArray>

namespace kestrum {

// The kernel's power supplies under /sys/class/power_supply: each battery that powers the machine
// is a source with its charge in percent; it reports "AC Power" while a mains or USB supply is
// online (or, on machines without such a supply, while the battery is charging or full).
class SysfsPowerSources final : public PowerSources {
public:
    explicit SysfsPowerSources(QString root = QStringLiteral("/sys/class/power_supply"));
    // nullopt when the folder cannot be read.
    std::optional<QList<QVariantMap>> sources() override;

private:
    QByteArray m_root;
};

} // namespace kestrum
