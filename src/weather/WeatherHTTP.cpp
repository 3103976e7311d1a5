// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/WeatherHTTP.h"

#include "platform/Clock.h"
#include "weather/Log.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <charconv>
#include <cmath>
#include <limits>

namespace kestrum {

QUrl WeatherService::defaultBase()
{
    return QUrl(QStringLiteral("https://api.met.no"));
}

bool WeatherService::acceptableBase(const QUrl& base)
{
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty() || base.hasQuery() || base.hasFragment()
        || (!base.path().isEmpty() && base.path() != QLatin1String("/")))
        return false;
    if (base.scheme() == QLatin1String("https"))
        return true;
    if (base.scheme() != QLatin1String("http"))
        return false;
    const QString host = base.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

WeatherService WeatherService::fromEnvironment()
{
    WeatherService service;
    service.base = defaultBase();
    service.version = QStringLiteral(KESTRUM_VERSION);
    service.contact = QStringLiteral(KESTRUM_WEATHER_CONTACT);
    const QByteArray custom = qgetenv("KESTRUM_FORECAST_BASE");
    if (!custom.isEmpty()) {
        const QUrl url(QString::fromUtf8(custom), QUrl::StrictMode);
        if (acceptableBase(url))
            service.base = url;
        else
            qCWarning(lcWeather, "KESTRUM_FORECAST_BASE is not an https address (or http on this machine): ignored");
    }
    return service;
}

std::optional<WeatherResponse::Current> WeatherCache::current(const QDateTime& date) const
{
    const auto forecast = METForecast::decode(data);
    if (!forecast)
        return std::nullopt;
    return forecast->current(date);
}

std::optional<QByteArray> WeatherCache::encode() const
{
    if (!expires.isValid() || !fetchedAt.isValid())
        return std::nullopt;
    QJsonObject o;
    o[QStringLiteral("coordinateKey")] = coordinateKey;
    o[QStringLiteral("data")] = QString::fromLatin1(data.toBase64());
    o[QStringLiteral("expires")] = secondsSinceReference(expires);
    if (lastModified)
        o[QStringLiteral("lastModified")] = *lastModified;
    o[QStringLiteral("fetchedAt")] = secondsSinceReference(fetchedAt);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<WeatherCache> WeatherCache::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue key = o.value(QLatin1String("coordinateKey"));
    const QJsonValue data = o.value(QLatin1String("data"));
    const QJsonValue expires = o.value(QLatin1String("expires"));
    const QJsonValue fetchedAt = o.value(QLatin1String("fetchedAt"));
    const QJsonValue lastModified = o.value(QLatin1String("lastModified"));
    if (!key.isString() || !data.isString() || !expires.isDouble() || !fetchedAt.isDouble())
        return std::nullopt;
    const auto body
        = QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!body)
        return std::nullopt;
    WeatherCache cache;
    cache.coordinateKey = key.toString();
    cache.data = *body;
    cache.expires = dateFromReferenceSeconds(expires.toDouble());
    cache.fetchedAt = dateFromReferenceSeconds(fetchedAt.toDouble());
    if (!cache.expires.isValid() || !cache.fetchedAt.isValid())
        return std::nullopt;
    if (!lastModified.isUndefined() && !lastModified.isNull()) {
        if (!lastModified.isString())
            return std::nullopt;
        cache.lastModified = lastModified.toString();
    }
    return cache;
}

namespace WeatherHTTP {

namespace {

// C formatting, so halves round as printf rounds them, with a point whatever the locale.
QString coordinate(double value)
{
    // As printf rounds in the C locale, whatever locale the process runs in (QString::asprintf
    // rounds its own way, snprintf writes the locale's decimal comma).
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return QString::fromLatin1(text, end.ec == std::errc() ? end.ptr - text : 0);
}

const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int number(QStringView text)
{
    if (text.isEmpty())
        return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Whole text a decimal number of seconds: digits with at most one point, no sign, no blanks.
std::optional<double> seconds(const QByteArray& text)
{
    bool point = false, digit = false;
    for (const char c : text) {
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Digits beyond what a double holds are a very long time, not no number.
    if (!ok)
        return std::numeric_limits<double>::infinity();
    return value;
}

QDateTime addSeconds(const QDateTime& now, double s)
{
    // Beyond the cap the exact value does not matter; clamping first keeps the sum in range.
    const double limited = std::min(s, double(kLongestBackOffSeconds) + 1.0);
    return now.addMSecs(qint64(std::llround(limited * 1000.0)));
}

} // namespace

QString key(double latitude, double longitude)
{
    return coordinate(latitude) + QLatin1Char(',') + coordinate(longitude);
}

QString userAgent(const WeatherService& service)
{
    QString agent
        = QStringLiteral("Kestrum/") + (service.version.isEmpty() ? QStringLiteral("0.7.2") : service.version);
    // A line break would end the header and start another.
    if (!service.contact.isEmpty() && !service.contact.contains(QLatin1Char('\r'))
        && !service.contact.contains(QLatin1Char('\n')))
        agent += QStringLiteral(" (") + service.contact + QLatin1Char(')');
    return agent;
}

HttpRequest request(
    double latitude, double longitude, const std::optional<WeatherCache>& cache, const WeatherService& service)
{
    QUrl url = service.base;
    url.setPath(QStringLiteral("/weatherapi/locationforecast/2.0/compact"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lat"), coordinate(latitude));
    query.addQueryItem(QStringLiteral("lon"), coordinate(longitude));
    url.setQuery(query);

    HttpRequest request;
    request.url = url;
    request.timeoutMs = kTimeoutMs;
    request.maxBodyBytes = kLargestBody;
    request.headers.append(qMakePair(QByteArray("User-Agent"), userAgent(service).toUtf8()));
    request.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    if (cache && cache->coordinateKey == key(latitude, longitude) && cache->lastModified)
        request.headers.append(qMakePair(QByteArray("If-Modified-Since"), cache->lastModified->toUtf8()));
    return request;
}

std::optional<QDateTime> date(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // "Sun, 20 Sep 2026 01:00:00 GMT"
    const QStringView t(*text);
    if (t.size() != 29 || t[3] != u',' || t[4] != u' ' || t[7] != u' ' || t[11] != u' ' || t[16] != u' '
        || t[19] != u':' || t[22] != u':' || t[25] != u' ')
        return std::nullopt;
    bool weekday = false;
    for (const char* name : kWeekdays)
        weekday = weekday || t.left(3) == QLatin1String(name);
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (t.mid(8, 3) == QLatin1String(kMonths[i]))
            month = i + 1;
    const QStringView zone = t.mid(26);
    if (!weekday || month == 0 || (zone != u"GMT" && zone != u"UTC"))
        return std::nullopt;
    const int day = number(t.mid(5, 2)), year = number(t.mid(12, 4));
    const int hour = number(t.mid(17, 2)), minute = number(t.mid(20, 2)), second = number(t.mid(23, 2));
    const QDate d(year, month, day);
    const QTime c(hour, minute, second);
    if (year < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !d.isValid() || !c.isValid())
        return std::nullopt;
    return QDateTime(d, c, Qt::UTC);
}

QDateTime expiry(const HttpResponse& response, const QDateTime& now)
{
    const auto header = response.header("Expires");
    const auto expires = date(header ? std::optional<QString>(QString::fromLatin1(*header)) : std::nullopt);
    const QDateTime base = expires ? *expires : now.addSecs(1800);
    return std::max(base, now.addSecs(60));
}

QDateTime retryDate(const std::optional<HttpResponse>& response, const QDateTime& now)
{
    QDateTime base = now;
    if (response) {
        if (const auto header = response->header("Retry-After")) {
            if (const auto s = seconds(*header))
                base = addSeconds(now, *s);
            else if (const auto d = date(QString::fromLatin1(*header)))
                base = *d;
        }
    }
    const bool tooMany = response && response->status == 429;
    const QDateTime minimum = now.addSecs(tooMany ? 3600 : 300);
    return std::min(std::max(base, minimum), now.addSecs(kLongestBackOffSeconds));
}

} // namespace WeatherHTTP

} // namespace kestrum
