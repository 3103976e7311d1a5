// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AppCatalog.h"

namespace kestrum {

class SimAppCatalog final : public AppCatalog {
public:
    QList<InstalledApp> applications() override
    {
        ++reads;
        return apps;
    }

    QStringList defaultApplications() override { return defaults; }

    QList<InstalledApp> apps;
    QStringList defaults;
    int reads = 0;
};

} // namespace kestrum
