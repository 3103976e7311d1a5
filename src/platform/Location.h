#pragma once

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

// The machine's location service. Called on the main thread; never blocks for long.
class Location {
public:
    virtual ~Location() = default;
    virtual LocationAuthorization authorizationStatus() = 0;
};

} // namespace kestrum
