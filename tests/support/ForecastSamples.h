// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Http.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace kestrum::test {

// One time step of a compact forecast document.
struct SampleStep {
    QString time; // ISO 8601, as the service writes it
    double temperature = 0.0;
    std::optional<QString> symbol; // next_1_hours.summary.symbol_code; absent leaves next_1_hours out
};

// A compact forecast document with the service's other keys around the ones that are read.
inline QByteArray forecastBody(const std::vector<SampleStep>& steps)
{
    QByteArray out
        = R"({"type":"Feature","geometry":{"type":"Point","coordinates":[13.4,52.52,40]},)"
          R"("properties":{"meta":{"updated_at":"2026-09-20T00:30:00Z","units":{"air_temperature":"celsius"}},)"
          R"("timeseries":[)";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const SampleStep& s = steps[i];
        if (i)
            out += ',';
        out += R"({"time":")" + s.time.toUtf8()
            + R"(","data":{"instant":{"details":{"air_pressure_at_sea_level":1012.3,)" + R"("air_temperature":)"
            + QByteArray::number(s.temperature, 'g', 10) + R"(,"wind_speed":3.1}})";
        if (s.symbol)
            out += R"(,"next_1_hours":{"summary":{"symbol_code":")" + s.symbol->toUtf8()
                + R"("},"details":{"precipitation_amount":0.0}})";
        out += R"(,"next_6_hours":{"summary":{"symbol_code":"cloudy"}}}})";
    }
    out += "]}}";
    return out;
}

// A header of a request, compared without regard to case.
inline std::optional<QByteArray> requestHeader(const HttpRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

inline QString isoTime(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// Hourly steps from `start` on, `count` of them, all "clearsky_day" at 4 °C unless told.
inline QByteArray hourlyBody(
    const QDateTime& start, int count, const QString& symbol = QStringLiteral("clearsky_day"), double temperature = 4.0)
{
    std::vector<SampleStep> steps;
    for (int i = 0; i < count; ++i)
        steps.push_back({isoTime(start.addSecs(3600 * i)), temperature, symbol});
    return forecastBody(steps);
}

} // namespace kestrum::test
