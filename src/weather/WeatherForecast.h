// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

namespace WeatherResponse {

// The conditions of the current hour.
struct Current {
    double temperature_2m = 0.0; // degrees Celsius, unrounded
    int weather_code = -1; // WMO code; -1 when the symbol was not recognised
    int is_day = 1; // 1 day, 0 night

    bool operator==(const Current&) const = default;
};

} // namespace WeatherResponse

// The part of a compact locationforecast document that is read: per time step its time, the air
// temperature and the next hour's symbol.
struct METForecast {
    struct Step {
        qint64 timeMs = 0; // milliseconds since 1970, UTC
        double airTemperature = 0.0;
        std::optional<QString> symbolCode; // next_1_hours.summary.symbol_code, absent without next_1_hours
    };
    std::vector<Step> timeseries;

    // All or nothing: a missing key, a value of the wrong type, a time that is not an ISO 8601
    // date-time with a zone designator or a temperature that is not finite, anywhere in the
    // document, gives nothing.
    static std::optional<METForecast> decode(const QByteArray& body);

    // The newest step not after `date` (the first of equal times), when it is less than 5400 s
    // old, has a finite temperature and a next-hour summary.
    std::optional<WeatherResponse::Current> current(const QDateTime& date) const;

    // "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+HH:MM"/"-HH:MM"; nothing else.
    static std::optional<qint64> parseTime(QStringView text);
};

// WMO weather codes: the service's symbol codes mapped onto them, their German descriptions and
// the names of the symbols that show them.
namespace WeatherCode {

struct Mapped {
    int code;
    int isDay;
};
Mapped fromSymbol(QStringView symbolCode);
QString description(int code);
QString symbol(int code, bool day);

} // namespace WeatherCode

} // namespace kestrum
