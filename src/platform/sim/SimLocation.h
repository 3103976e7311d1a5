#pragma once

#include "platform/Location.h"

namespace kestrum {

class SimLocation final : public Location {
public:
    LocationAuthorization authorizationStatus() override
    {
        ++statusReads;
        return authorization;
    }

    LocationAuthorization authorization = LocationAuthorization::notDetermined;
    int statusReads = 0;
};

} // namespace kestrum
