// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace kestrum {

// What the user allows this program to learn of the machine's position.
enum class LocationAuthorization {
    notDetermined,
    // Location services cannot be used here, and the user cannot change that.
    restricted,
    denied,
    authorizedAlways,
    authorizedWhenInUse,
};

struct LocationFix {
    double latitude = 0.0;
    double longitude = 0.0;
    // Metres; negative when the fix is not valid.
    double horizontalAccuracy = -1.0;
};

// Where the location service's answers go. Called on the main thread, never inside a call of
// Location.
class LocationDelegate {
public:
    virtual ~LocationDelegate() = default;
    virtual void locationAuthorizationChanged() = 0;
    virtual void locationsUpdated(const std::vector<LocationFix>& fixes) = 0;
    virtual void locationFailed() = 0;
};

// The machine's location service. Called on the main thread; never blocks for long.
class Location {
public:
    virtual ~Location() = default;
    virtual LocationAuthorization authorizationStatus() = 0;
    // The one receiver of the answers; null detaches it.
    virtual void setDelegate(LocationDelegate* delegate) = 0;
    virtual void setDesiredAccuracy(double metres) = 0;
    // Asks the user, where the system asks; the answer comes as an authorization change.
    virtual void requestWhenInUseAuthorization() = 0;
    // One location, answered by locationsUpdated() or locationFailed().
    virtual void requestLocation() = 0;
    // Ends the running request: no answer arrives for it afterwards.
    virtual void stopUpdatingLocation() = 0;
};

} // namespace kestrum
