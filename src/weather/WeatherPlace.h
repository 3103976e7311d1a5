// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrum {

// A place whose weather is shown: the located one (id 0) or a city from a search.
struct WeatherPlace {
    qint64 id = 0;
    QString name;
    double latitude = 0.0;
    double longitude = 0.0;
    std::optional<QString> country;
    std::optional<QString> admin1;

    bool operator==(const WeatherPlace&) const = default;

    // Region and country, the absent ones left out, joined by ", ".
    QString detail() const;

    // A JSON object keyed by the field names, absent texts left out; nothing when a coordinate is
    // not finite.
    std::optional<QByteArray> encode() const;
    // Strict: "id", "name", "latitude" and "longitude" present with their types; "country" and
    // "admin1" strings when present (null counts as absent); extra keys ignored.
    static std::optional<WeatherPlace> decode(const QByteArray& json);
};

} // namespace kestrum
