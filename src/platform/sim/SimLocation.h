// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Location.h"

namespace kestrum {

// A location service the test drives: it counts the calls and hands the delegate what the test
// says, but, as the real one, nothing for a request that was stopped.
class SimLocation final : public Location {
public:
    LocationAuthorization authorizationStatus() override
    {
        ++statusReads;
        return authorization;
    }
    void setDelegate(LocationDelegate* d) override { delegate = d; }
    void setDesiredAccuracy(double metres) override { desiredAccuracy = metres; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    void requestLocation() override
    {
        ++locationRequests;
        running = true;
    }
    void stopUpdatingLocation() override
    {
        ++stops;
        running = false;
    }

    // The user's answer.
    void changeAuthorization(LocationAuthorization a)
    {
        authorization = a;
        if (delegate)
            delegate->locationAuthorizationChanged();
    }
    // An answer to the running request; false (and nothing delivered) when none runs.
    bool deliver(const std::vector<LocationFix>& fixes)
    {
        if (!running || !delegate)
            return false;
        delegate->locationsUpdated(fixes);
        return true;
    }
    bool fail()
    {
        if (!running || !delegate)
            return false;
        running = false;
        delegate->locationFailed();
        return true;
    }

    LocationAuthorization authorization = LocationAuthorization::notDetermined;
    LocationDelegate* delegate = nullptr;
    double desiredAccuracy = 0.0;
    bool running = false;
    int statusReads = 0;
    int authorizationRequests = 0;
    int locationRequests = 0;
    int stops = 0;
};

} // namespace kestrum
