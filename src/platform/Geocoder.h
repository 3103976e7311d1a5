// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Scheduler.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kestrum {

struct GeoCoordinate {
    double latitude = 0.0;
    double longitude = 0.0;
    bool operator==(const GeoCoordinate&) const = default;
};

// One answer of a geocoder; each field may be absent.
struct Placemark {
    std::optional<GeoCoordinate> location;
    std::optional<QString> locality;
    std::optional<QString> subAdministrativeArea;
    std::optional<QString> name;
    std::optional<QString> country;
    std::optional<QString> administrativeArea;
};

// The placemarks (possibly none) and whether the geocoder reported an error.
using GeocodeDone = std::function<void(const std::vector<Placemark>&, bool error)>;

// Places by name and names of places. Called on the main thread; each request answers once,
// later, on the main thread, unless its handle was cancelled first. Names are given in the
// preferred locale (for example "de_DE") where the geocoder has them.
class Geocoder {
public:
    virtual ~Geocoder() = default;
    virtual WorkItemHandle geocode(const QString& address, const QString& locale, GeocodeDone done) = 0;
    virtual WorkItemHandle reverseGeocode(GeoCoordinate location, const QString& locale, GeocodeDone done) = 0;
};

} // namespace kestrum
