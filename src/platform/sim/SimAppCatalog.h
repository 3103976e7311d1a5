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

    QList<InstalledApp> apps;
    int reads = 0;
};

} // namespace kestrum
