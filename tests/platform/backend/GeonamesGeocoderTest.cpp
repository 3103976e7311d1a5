// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/GeonamesGeocoder.h"
#include "platform/linux/ThreadQueueFactory.h"

#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

struct GeonamesGeocoderTest : ::testing::Test {
    ThreadQueueFactory queues;
    GeonamesGeocoder geocoder{queues};

    std::pair<std::vector<Placemark>, bool> wait(const std::function<WorkItemHandle(GeocodeDone)>& start)
    {
        std::optional<std::pair<std::vector<Placemark>, bool>> answer;
        bool inside = true;
        const WorkItemHandle handle = start([&](const std::vector<Placemark>& placemarks, bool error) {
            EXPECT_FALSE(inside);
            answer = {placemarks, error};
        });
        inside = false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        return answer.value_or(std::pair<std::vector<Placemark>, bool>{});
    }
};

TEST_F(GeonamesGeocoderTest, CitySearchGivesGermanNamesBiggestFirst)
{
    struct Case {
        const char* query;
        const char* first;
        const char* state;
        double latitude, longitude;
    };
    const Case cases[] = {
        {"Berlin", "Berlin", "Berlin", 52.52, 13.41},
        {"Köln", "Köln", "Nordrhein-Westfalen", 50.93, 6.95},
        {"Cologne", "Köln", "Nordrhein-Westfalen", 50.93, 6.95},
        {"Mün", "München", "Bayern", 48.14, 11.58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto [placemarks, error] = wait([&](GeocodeDone done) {
            return geocoder.geocode(QString::fromUtf8(c.query), QStringLiteral("de_DE"), std::move(done));
        });
        EXPECT_FALSE(error);
        ASSERT_FALSE(placemarks.empty());
        const Placemark& p = placemarks.front();
        EXPECT_EQ(p.locality, QString::fromUtf8(c.first));
        EXPECT_EQ(p.administrativeArea, QString::fromUtf8(c.state));
        EXPECT_EQ(p.country, QStringLiteral("Deutschland"));
        ASSERT_TRUE(p.location);
        EXPECT_NEAR(p.location->latitude, c.latitude, 0.01);
        EXPECT_NEAR(p.location->longitude, c.longitude, 0.01);
        EXPECT_LE(placemarks.size(), GeonamesGeocoder::kMaxResults);
    }
    const auto [many, error] = wait([&](GeocodeDone done) { return geocoder.geocode("Be", "de_DE", std::move(done)); });
    EXPECT_EQ(many.size(), GeonamesGeocoder::kMaxResults) << "a short prefix is cut to the first few";
    const auto [none, noError]
        = wait([&](GeocodeDone done) { return geocoder.geocode("Qqxzv", "de_DE", std::move(done)); });
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(noError);
}

TEST_F(GeonamesGeocoderTest, TheNearestCityNamesAPosition)
{
    struct Case {
        double latitude, longitude;
        const char* name; // nullptr: none near enough
    };
    const Case cases[] = {
        {52.52, 13.40, "Berlin"}, {50.94, 6.96, "Köln"}, {48.14, 11.58, "München"},
        {0.0, -150.0, nullptr}, // the middle of the Pacific
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "ocean");
        const auto [placemarks, error] = wait([&](GeocodeDone done) {
            return geocoder.reverseGeocode({c.latitude, c.longitude}, QStringLiteral("de_DE"), std::move(done));
        });
        EXPECT_FALSE(error);
        if (!c.name) {
            EXPECT_TRUE(placemarks.empty());
            continue;
        }
        ASSERT_EQ(placemarks.size(), 1u);
        EXPECT_EQ(placemarks[0].locality, QString::fromUtf8(c.name));
        EXPECT_EQ(placemarks[0].country, QStringLiteral("Deutschland"));
    }
}

TEST_F(GeonamesGeocoderTest, ACancelledRequestIsNotAnswered)
{
    int answers = 0;
    auto first = geocoder.geocode("Berlin", "de_DE", [&](const std::vector<Placemark>&, bool) { ++answers; });
    first->cancel();
    const auto [placemarks, error]
        = wait([&](GeocodeDone done) { return geocoder.geocode("Hamburg", "de_DE", std::move(done)); });
    ASSERT_FALSE(placemarks.empty());
    EXPECT_EQ(placemarks[0].locality, QStringLiteral("Hamburg"));
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace kestrum
