// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/WeatherForecast.h"

#include "support/ForecastSamples.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::forecastBody;
using test::SampleStep;

QDateTime at(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

const std::vector<SampleStep> kNight = {
    {"2026-09-20T01:00:00Z", -2.3, QStringLiteral("snow_night")},
    {"2026-09-20T02:00:00Z", 4.0, QStringLiteral("clearsky_day")},
};

TEST(METForecastTest, ChoosesTheNewestStepNotAfterTheDate)
{
    struct Case {
        const char* name;
        std::vector<SampleStep> steps;
        const char* date;
        std::optional<WeatherResponse::Current> expected;
    };
    const Case cases[] = {
        {"the sample at 01:30", kNight, "2026-09-20T01:30:00Z", WeatherResponse::Current{-2.3, 71, 0}},
        {"a step at the very date", kNight, "2026-09-20T02:00:00Z", WeatherResponse::Current{4.0, 0, 1}},
        {"5399 s old", kNight, "2026-09-20T02:29:59Z", WeatherResponse::Current{4.0, 0, 1}},
        {"5400 s old is stale", kNight, "2026-09-20T03:30:00Z", std::nullopt},
        {"all steps in the future", kNight, "2026-09-20T00:59:59Z", std::nullopt},
        {"an empty series", {}, "2026-09-20T01:30:00Z", std::nullopt},
        {"newest lacks next_1_hours though an older has it",
            {{"2026-09-20T00:00:00Z", 1.0, QStringLiteral("fair_day")}, {"2026-09-20T01:00:00Z", 2.0, std::nullopt}},
            "2026-09-20T01:10:00Z", std::nullopt},
        {"equal times: the first in the document",
            {{"2026-09-20T01:00:00Z", 1.0, QStringLiteral("fog")},
                {"2026-09-20T01:00:00Z", 9.0, QStringLiteral("rain")}},
            "2026-09-20T01:10:00Z", WeatherResponse::Current{1.0, 45, 1}},
        {"an unsorted document",
            {{"2026-09-20T03:00:00Z", 3.0, QStringLiteral("rain")},
                {"2026-09-20T01:00:00Z", 1.0, QStringLiteral("fog")},
                {"2026-09-20T02:00:00Z", 2.0, QStringLiteral("cloudy")}},
            "2026-09-20T02:30:00Z", WeatherResponse::Current{2.0, 3, 1}},
        {"a zone offset", {{"2026-09-20T03:00:00+02:00", 5.0, QStringLiteral("fair_night")}}, "2026-09-20T01:20:00Z",
            WeatherResponse::Current{5.0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto forecast = METForecast::decode(forecastBody(c.steps));
        ASSERT_TRUE(forecast);
        EXPECT_EQ(forecast->current(at(c.date)), c.expected);
    }
}

TEST(METForecastTest, DecodingIsAllOrNothing)
{
    const QByteArray good = forecastBody(kNight);
    const auto replaced = [&](const char* from, const char* to) {
        QByteArray body = good;
        const qsizetype i = body.lastIndexOf(from);
        EXPECT_GE(i, 0) << from;
        return body.replace(i, qsizetype(qstrlen(from)), to);
    };
    struct Case {
        const char* name;
        QByteArray body;
    };
    const Case cases[] = {
        {"the second step lacks air_temperature", replaced("\"air_temperature\":4", "\"air_temp\":4")},
        {"a temperature as text", replaced("\"air_temperature\":4", "\"air_temperature\":\"4\"")},
        {"a temperature of null", replaced("\"air_temperature\":4", "\"air_temperature\":null")},
        {"a temperature beyond a double", replaced("\"air_temperature\":4", "\"air_temperature\":1e400")},
        {"a symbol as a number", replaced("\"clearsky_day\"", "7")},
        {"next_1_hours as text",
            replaced("\"next_1_hours\":{\"summary\":{\"symbol_code\":\"clearsky_day\"}",
                "\"next_1_hours\":\"x\",\"y\":{\"summary\":{\"symbol_code\":\"clearsky_day\"}")},
        {"a summary without symbol_code", replaced("\"symbol_code\":\"clearsky_day\"", "\"code\":\"clearsky_day\"")},
        {"a time without zone", replaced("2026-09-20T02:00:00Z", "2026-09-20T02:00:00")},
        {"a time with fractional seconds", replaced("2026-09-20T02:00:00Z", "2026-09-20T02:00:00.000Z")},
        {"a date that does not exist", replaced("2026-09-20T02:00:00Z", "2026-02-30T02:00:00Z")},
        {"a time as a number", replaced("\"2026-09-20T02:00:00Z\"", "1789000000")},
        {"no data", replaced("\"data\":", "\"date\":")},
        {"timeseries as an object", R"({"properties":{"timeseries":{}}})"},
        {"no properties", R"({"timeseries":[]})"},
        {"a top-level array", "[]"},
        {"not JSON", "<html>busy</html>"},
        {"empty", ""},
    };
    ASSERT_TRUE(METForecast::decode(good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(METForecast::decode(c.body)) << c.body.toStdString();
    }
    // A JSON null for next_1_hours reads as absent; an integer temperature is a number.
    const auto nullNext
        = METForecast::decode(replaced("\"next_1_hours\":{\"summary\":{\"symbol_code\":\"clearsky_day\"},"
                                       "\"details\":{\"precipitation_amount\":0.0}}",
            "\"next_1_hours\":null"));
    ASSERT_TRUE(nullNext);
    EXPECT_FALSE(nullNext->timeseries[1].symbolCode);
}

TEST(METForecastTest, AHugeSeriesDecodesWhole)
{
    const QDateTime start = at("2026-01-01T00:00:00Z");
    const int count = 20000; // far beyond the service's ten days, just under its body limit's size
    std::vector<SampleStep> steps;
    for (int i = 0; i < count; ++i)
        steps.push_back({test::isoTime(start.addSecs(60 * i)), double(i % 40) - 10.0, QStringLiteral("rain")});
    const auto forecast = METForecast::decode(forecastBody(steps));
    ASSERT_TRUE(forecast);
    EXPECT_EQ(forecast->timeseries.size(), std::size_t(count));
    const auto current = forecast->current(start.addSecs(60 * (count - 1) + 30));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->temperature_2m, double((count - 1) % 40) - 10.0);
}

TEST(WeatherCodeTest, SymbolCodesMapToWmoCodesAndDayFlags)
{
    struct Case {
        const char* symbol;
        int code;
        int isDay;
        const char* description;
        const char* image;
    };
    const Case cases[] = {
        {"clearsky_day", 0, 1, "Klar", "sun.max.fill"},
        {"clearsky_night", 0, 0, "Klar", "moon.stars.fill"},
        {"clearsky_polartwilight", 0, 1, "Klar", "sun.max.fill"},
        {"fair_night", 1, 0, "Heiter bis wolkig", "cloud.moon.fill"},
        {"partlycloudy_day", 2, 1, "Heiter bis wolkig", "cloud.sun.fill"},
        {"partlycloudy_night", 2, 0, "Heiter bis wolkig", "cloud.moon.fill"},
        {"cloudy", 3, 1, "Bewölkt", "cloud.fill"},
        {"fog", 45, 1, "Nebel", "cloud.fog.fill"},
        {"lightrain", 61, 1, "Regen", "cloud.rain.fill"},
        {"rainshowers_night", 80, 0, "Regenschauer", "cloud.rain.fill"},
        {"heavyrainandthunder", 95, 1, "Gewitter", "cloud.bolt.rain.fill"},
        {"lightssnowshowersandthunder_day", 95, 1, "Gewitter", "cloud.bolt.rain.fill"},
        {"snowshowers_day", 71, 1, "Schnee", "cloud.snow.fill"},
        {"snow_night", 71, 0, "Schnee", "cloud.snow.fill"},
        {"sleet", 71, 1, "Schnee", "cloud.snow.fill"},
        {"Rain", -1, 1, "Wetter", "cloud"}, // case-sensitive
        {"hail", -1, 1, "Wetter", "cloud"},
        {"", -1, 1, "Wetter", "cloud"},
        {"_night", -1, 0, "Wetter", "cloud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const auto mapped = WeatherCode::fromSymbol(QString::fromLatin1(c.symbol));
        EXPECT_EQ(mapped.code, c.code);
        EXPECT_EQ(mapped.isDay, c.isDay);
        EXPECT_EQ(WeatherCode::description(mapped.code), QString::fromUtf8(c.description));
        EXPECT_EQ(WeatherCode::symbol(mapped.code, mapped.isDay == 1), QString::fromLatin1(c.image));
    }
}

TEST(WeatherCodeTest, TheTwoTablesUseTheirOwnRanges)
{
    struct Case {
        int code;
        const char* description;
        const char* day;
        const char* night;
    };
    const Case cases[] = {
        {48, "Nebel", "cloud.fog.fill", "cloud.fog.fill"},
        {51, "Nieselregen", "cloud.rain.fill", "cloud.rain.fill"},
        {58, "Wetter", "cloud.rain.fill", "cloud.rain.fill"},
        {60, "Wetter", "cloud.rain.fill", "cloud.rain.fill"},
        {67, "Regen", "cloud.rain.fill", "cloud.rain.fill"},
        {68, "Wetter", "cloud", "cloud"},
        {77, "Schnee", "cloud.snow.fill", "cloud.snow.fill"},
        {82, "Regenschauer", "cloud.rain.fill", "cloud.rain.fill"},
        {85, "Schneeschauer", "cloud.snow.fill", "cloud.snow.fill"},
        {99, "Gewitter", "cloud.bolt.rain.fill", "cloud.bolt.rain.fill"},
        {100, "Wetter", "cloud", "cloud"},
        {1, "Heiter bis wolkig", "cloud.sun.fill", "cloud.moon.fill"},
        {3, "Bewölkt", "cloud.fill", "cloud.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(WeatherCode::description(c.code), QString::fromUtf8(c.description));
        EXPECT_EQ(WeatherCode::symbol(c.code, true), QString::fromLatin1(c.day));
        EXPECT_EQ(WeatherCode::symbol(c.code, false), QString::fromLatin1(c.night));
    }
}

} // namespace
} // namespace kestrum
