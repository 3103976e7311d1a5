// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/WeatherHTTP.h"

#include "support/ForecastSamples.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kestrum {
namespace {

using test::requestHeader;

const QDateTime kNow = QDateTime(QDate(2026, 9, 20), QTime(1, 0), Qt::UTC);

WeatherService service(const QString& version = {}, const QString& contact = {})
{
    return WeatherService{QUrl(QStringLiteral("https://forecast.example")), version, contact};
}

HttpResponse response(int status, HttpHeaders headers = {})
{
    HttpResponse r;
    r.status = status;
    r.headers = std::move(headers);
    return r;
}

WeatherCache record(const QString& key, std::optional<QString> lastModified)
{
    return WeatherCache{key, "{}", kNow, std::move(lastModified), kNow};
}

TEST(WeatherHTTPTest, CoordinateKeysRoundAsTheCFormatterDoes)
{
    struct Case {
        double latitude, longitude;
        const char* key;
    };
    const Case cases[] = {
        {52.52, 13.4, "52.52,13.40"},
        {-33.865, 151.2094, "-33.87,151.21"},
        {48.125, 11.0, "48.12,11.00"}, // an exact binary half rounds to even
        {-0.001, 0.0, "-0.00,0.00"},
    };
    // Also where the process's locale writes a decimal comma.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_TRUE(std::setlocale(LC_NUMERIC, locale));
        for (const Case& c : cases)
            EXPECT_EQ(WeatherHTTP::key(c.latitude, c.longitude), QString::fromLatin1(c.key));
        EXPECT_EQ(WeatherHTTP::request(52.52, 13.4, std::nullopt, service()).url.query(),
            QStringLiteral("lat=52.52&lon=13.40"));
    }
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(WeatherHTTPTest, TheRequestForAKey)
{
    const HttpRequest r = WeatherHTTP::request(52.52, 13.4, std::nullopt, service());
    EXPECT_EQ(r.url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(r.url.host(), QStringLiteral("forecast.example"));
    EXPECT_EQ(r.url.path(), QStringLiteral("/weatherapi/locationforecast/2.0/compact"));
    EXPECT_EQ(r.url.query(), QStringLiteral("lat=52.52&lon=13.40"));
    EXPECT_EQ(r.timeoutMs, 20000);
    EXPECT_EQ(r.maxBodyBytes, 999999);
    EXPECT_EQ(requestHeader(r, "Accept"), QByteArray("application/json"));
    EXPECT_EQ(requestHeader(r, "User-Agent"), QByteArray("Kestrum/0.7.2"));
    EXPECT_FALSE(requestHeader(r, "If-Modified-Since"));

    // A local base keeps its port; the path and query stay.
    WeatherService local = service();
    local.base = QUrl(QStringLiteral("http://127.0.0.1:8123"));
    EXPECT_EQ(WeatherHTTP::request(52.52, 13.4, std::nullopt, local).url.toString(),
        QStringLiteral("http://127.0.0.1:8123/weatherapi/locationforecast/2.0/compact?lat=52.52&lon=13.40"));
}

TEST(WeatherHTTPTest, UserAgentNamesVersionAndContact)
{
    struct Case {
        const char* version;
        const char* contact;
        const char* agent;
    };
    const Case cases[] = {
        {"", "", "Kestrum/0.7.2"},
        {"1.4", "", "Kestrum/1.4"},
        {"1.4", " ops@example.org ", "Kestrum/1.4 ( ops@example.org )"},
        {"", "a\r\nX-Injected: 1", "Kestrum/0.7.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agent);
        const auto r = WeatherHTTP::request(
            1, 2, std::nullopt, service(QString::fromLatin1(c.version), QString::fromLatin1(c.contact)));
        EXPECT_EQ(requestHeader(r, "User-Agent"), QByteArray(c.agent));
    }
}

TEST(WeatherHTTPTest, IfModifiedSinceOnlyFromTheRecordOfTheSameKey)
{
    struct Case {
        const char* name;
        std::optional<WeatherCache> cache;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"same key", record(QStringLiteral("52.52,13.40"), QStringLiteral("Sun, 20 Sep 2026 00:30:00 GMT")),
            QByteArray("Sun, 20 Sep 2026 00:30:00 GMT")},
        {"another key's record", record(QStringLiteral("50.94,6.96"), QStringLiteral("Sun, 20 Sep 2026 00:30:00 GMT")),
            std::nullopt},
        {"no Last-Modified", record(QStringLiteral("52.52,13.40"), std::nullopt), std::nullopt},
        {"no record", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            requestHeader(WeatherHTTP::request(52.52, 13.4, c.cache, service()), "If-Modified-Since"), c.expected);
    }
}

TEST(WeatherHTTPTest, HttpDates)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QDateTime> date;
    };
    const Case cases[] = {
        {QStringLiteral("Sun, 20 Sep 2026 01:00:00 GMT"), QDateTime(QDate(2026, 9, 20), QTime(1, 0), Qt::UTC)},
        {QStringLiteral("Mon, 01 Jan 2035 23:59:59 UTC"), QDateTime(QDate(2035, 1, 1), QTime(23, 59, 59), Qt::UTC)},
        {QStringLiteral("Sun, 20 Sep 2026 01:00:00 CET"), std::nullopt},
        {QStringLiteral("Sunday, 20-Sep-26 01:00:00 GMT"), std::nullopt},
        {QStringLiteral("Sun, 31 Sep 2026 01:00:00 GMT"), std::nullopt},
        {QStringLiteral("So, 20 Sep 2026 01:00:00 GMT"), std::nullopt},
        {QStringLiteral("2026-09-20T01:00:00Z"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(WeatherHTTP::date(c.text), c.date);
    }
}

TEST(WeatherHTTPTest, Expiry)
{
    struct Case {
        const char* name;
        HttpHeaders headers;
        qint64 seconds;
    };
    const Case cases[] = {
        {"Expires in an hour", {{"Expires", "Sun, 20 Sep 2026 02:00:00 GMT"}}, 3600},
        {"lower-case header name", {{"expires", "Sun, 20 Sep 2026 02:00:00 GMT"}}, 3600},
        {"missing", {}, 1800},
        {"not a date", {{"Expires", "0"}}, 1800},
        {"in the past", {{"Expires", "Sun, 20 Sep 2026 00:00:00 GMT"}}, 60},
        {"within the minute", {{"Expires", "Sun, 20 Sep 2026 01:00:30 GMT"}}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kNow.secsTo(WeatherHTTP::expiry(response(200, c.headers), kNow)), c.seconds);
    }
}

TEST(WeatherHTTPTest, RetryDate)
{
    struct Case {
        const char* name;
        std::optional<HttpResponse> response;
        qint64 milliseconds;
    };
    const qint64 week = WeatherHTTP::kLongestBackOffSeconds * 1000;
    const Case cases[] = {
        {"429 with Retry-After 120", response(429, {{"Retry-After", "120"}}), 3600'000},
        {"429 with Retry-After 7200", response(429, {{"Retry-After", "7200"}}), 7200'000},
        {"429 without the header", response(429), 3600'000},
        {"503 without the header", response(503), 300'000},
        {"503 with a fraction", response(503, {{"Retry-After", "900.5"}}), 900'500},
        {"no response at all", std::nullopt, 300'000},
        {"an HTTP date later than the minimum", response(503, {{"Retry-After", "Sun, 20 Sep 2026 03:00:00 GMT"}}),
            7200'000},
        {"an HTTP date earlier than the minimum", response(429, {{"Retry-After", "Sun, 20 Sep 2026 01:10:00 GMT"}}),
            3600'000},
        {"a leading blank makes no number", response(503, {{"Retry-After", " 7200"}}), 300'000},
        {"a sign makes no number", response(503, {{"Retry-After", "+7200"}}), 300'000},
        {"no infinity", response(503, {{"Retry-After", "inf"}}), 300'000},
        {"a day still holds", response(503, {{"Retry-After", "86400"}}), 86400'000},
        {"capped at a week", response(429, {{"Retry-After", "99999999999999999999"}}), week},
        {"a huge exponent-free number", response(503, {{"Retry-After", std::string(400, '9').c_str()}}), week},
        {"a date years ahead", response(503, {{"Retry-After", "Fri, 01 Jan 2100 00:00:00 GMT"}}), week},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kNow.msecsTo(WeatherHTTP::retryDate(c.response, kNow)), c.milliseconds);
    }
}

TEST(WeatherCacheTest, StoredFormRoundTripsAndRejectsDamage)
{
    const WeatherCache cache{QStringLiteral("52.52,13.40"), QByteArray("{\"a\":1}\x00\xff", 9), kNow.addSecs(1800),
        QStringLiteral("Sun, 20 Sep 2026 00:30:00 GMT"), kNow};
    const auto json = cache.encode();
    ASSERT_TRUE(json);
    const QJsonObject o = QJsonDocument::fromJson(*json).object();
    EXPECT_EQ(o.value(QStringLiteral("data")).toString(), QString::fromLatin1(cache.data.toBase64()));
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("fetchedAt")).toDouble(), kNow.toSecsSinceEpoch() - 978307200.0);
    EXPECT_EQ(WeatherCache::decode(*json), cache);

    WeatherCache without = cache;
    without.lastModified.reset();
    EXPECT_FALSE(QJsonDocument::fromJson(*without.encode()).object().contains(QStringLiteral("lastModified")));
    EXPECT_EQ(WeatherCache::decode(*without.encode()), without);

    const char* damaged[] = {
        R"({"coordinateKey":"1","data":"***","expires":0,"fetchedAt":0})",
        R"({"coordinateKey":"1","data":"","expires":"0","fetchedAt":0})",
        R"({"coordinateKey":1,"data":"","expires":0,"fetchedAt":0})",
        R"({"coordinateKey":"1","data":"","fetchedAt":0})",
        R"({"coordinateKey":"1","data":"","expires":0,"fetchedAt":0,"lastModified":5})",
        R"({"coordinateKey":"1","data":"","expires":1e300,"fetchedAt":0})",
        "[]",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WeatherCache::decode(text));
    }
}

TEST(WeatherServiceTest, OnlyHttpsOrALoopbackHostServesTheForecast)
{
    struct Case {
        const char* base;
        bool accepted;
    };
    const Case cases[] = {
        {"https://api.met.no", true},
        {"https://mirror.example:8443", true},
        {"http://127.0.0.1:8123", true},
        {"http://[::1]:8123", true},
        {"http://localhost:8123", true},
        {"http://mirror.example", false},
        {"ftp://127.0.0.1", false},
        {"https://api.met.no/other/path", false},
        {"https://user:pw@api.met.no", false},
        {"https://api.met.no?x=1", false},
        {"not a url", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(WeatherService::acceptableBase(QUrl(QString::fromLatin1(c.base), QUrl::StrictMode)), c.accepted);
    }
}

} // namespace
} // namespace kestrum
