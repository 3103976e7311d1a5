// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/WeatherPlace.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace kestrum {
namespace {

WeatherPlace berlin()
{
    return WeatherPlace{
        0, QStringLiteral("Berlin"), 52.52, 13.4, QStringLiteral("Deutschland"), QStringLiteral("Berlin")};
}

TEST(WeatherPlaceTest, EncodesFieldNamesAndLeavesAbsentTextsOut)
{
    WeatherPlace place = berlin();
    place.id = 2;
    place.admin1.reset();
    const auto json = place.encode();
    ASSERT_TRUE(json);
    const QJsonObject o = QJsonDocument::fromJson(*json).object();
    EXPECT_EQ(o.keys(), (QStringList{"country", "id", "latitude", "longitude", "name"}));
    EXPECT_EQ(o.value("id").toInteger(), 2);
    EXPECT_EQ(o.value("name").toString(), QStringLiteral("Berlin"));
    EXPECT_EQ(o.value("latitude").toDouble(), 52.52);
    EXPECT_EQ(o.value("country").toString(), QStringLiteral("Deutschland"));
}

TEST(WeatherPlaceTest, RoundTrip)
{
    WeatherPlace bare{1, QStringLiteral("Köln"), 50.94, 6.96, std::nullopt, std::nullopt};
    WeatherPlace emptyTexts{0, QString(), -33.87, 151.21, QString(), QString()};
    for (const WeatherPlace& place : {berlin(), bare, emptyTexts}) {
        const auto json = place.encode();
        ASSERT_TRUE(json);
        EXPECT_EQ(WeatherPlace::decode(*json), place) << json->toStdString();
    }
}

TEST(WeatherPlaceTest, NonFiniteCoordinateDoesNotEncode)
{
    WeatherPlace place = berlin();
    place.latitude = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(place.encode());
    place = berlin();
    place.longitude = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(place.encode());
}

TEST(WeatherPlaceTest, Decoding)
{
    struct Case {
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {R"({"id":0,"name":"Berlin","latitude":52.52,"longitude":13.4})", true},
        {R"({"id":3.0,"name":"Berlin","latitude":52,"longitude":13,"extra":true})", true},
        {R"({"id":0,"name":"Berlin","latitude":52.52,"longitude":13.4,"country":null})", true},
        {R"({"name":"Berlin","latitude":52.52,"longitude":13.4})", false},
        {R"({"id":1.5,"name":"Berlin","latitude":52.52,"longitude":13.4})", false},
        {R"({"id":"0","name":"Berlin","latitude":52.52,"longitude":13.4})", false},
        {R"({"id":0,"name":7,"latitude":52.52,"longitude":13.4})", false},
        {R"({"id":0,"name":"Berlin","latitude":"52.52","longitude":13.4})", false},
        {R"({"id":0,"name":"Berlin","latitude":52.52})", false},
        {R"({"id":0,"name":"Berlin","latitude":52.52,"longitude":13.4,"admin1":5})", false},
        {R"([{"id":0}])", false},
        {"not json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherPlace::decode(c.json).has_value(), c.ok) << c.json;
}

} // namespace
} // namespace kestrum
