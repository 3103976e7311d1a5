// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Http.h"
#include "weather/WeatherForecast.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrum {

// Where the forecast comes from and how this program names itself to the service.
struct WeatherService {
    // Scheme, host and port of the service; the path and query are always the same.
    QUrl base;
    // The application's version; empty gives the fallback version.
    QString version;
    // Who to contact about this program's requests; empty leaves the contact out.
    QString contact;

    static QUrl defaultBase();
    // The standard service, or the base in KESTRUM_FORECAST_BASE (for tests and mirrors). Plain
    // http is only accepted for a loopback host; anything else falls back to the standard base.
    static WeatherService fromEnvironment();
    // A base that names only scheme, host and port, https or http on a loopback host.
    static bool acceptableBase(const QUrl& base);
};

// The one cached forecast response.
struct WeatherCache {
    QString coordinateKey;
    QByteArray data; // the body as received
    QDateTime expires;
    std::optional<QString> lastModified;
    QDateTime fetchedAt;

    bool operator==(const WeatherCache&) const = default;

    // The body's conditions at `date`; nothing when it does not decode.
    std::optional<WeatherResponse::Current> current(const QDateTime& date) const;

    // JSON keyed by the field names: the body in Base64, the dates as seconds since 2001-01-01.
    std::optional<QByteArray> encode() const;
    static std::optional<WeatherCache> decode(const QByteArray& json);
};

// The rules of the exchange with the forecast service.
namespace WeatherHTTP {

inline constexpr qint64 kLargestBody = 999'999;
inline constexpr int kTimeoutMs = 20'000;
// The longest back-off a response can ask for; a longer one would silence the weather, across
// restarts, for as long as the response says.
inline constexpr qint64 kLongestBackOffSeconds = 7 * 24 * 3600;

QString key(double latitude, double longitude);
HttpRequest request(
    double latitude, double longitude, const std::optional<WeatherCache>& cache, const WeatherService& service);
QString userAgent(const WeatherService& service);
// "EEE, dd MMM yyyy HH:mm:ss z" in English, zone GMT (or UTC).
std::optional<QDateTime> date(const std::optional<QString>& text);
QDateTime expiry(const HttpResponse& response, const QDateTime& now);
QDateTime retryDate(const std::optional<HttpResponse>& response, const QDateTime& now);

} // namespace WeatherHTTP

} // namespace kestrum
