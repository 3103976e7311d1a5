// SPDX-License-Identifier: GPL-3.0-or-later
// The weather store with the real HTTP client, against a forecast server on this machine.
#include "platform/linux/QtHttp.h"
#include "platform/sim/SimPlatform.h"
#include "weather/WeatherStore.h"

#include "support/ForecastSamples.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QDateTime kStart(QDate(2026, 9, 20), QTime(1, 30), Qt::UTC);

struct WeatherClientTest : ::testing::Test {
    SimPlatform sim;
    QtHttp http;
    test::LocalHttpServer server;
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("client"));

    std::unique_ptr<WeatherStore> make()
    {
        sim.clock.setNow(kStart);
        auto store = std::make_unique<WeatherStore>(defaults, sim.platform().with<Http>(http), false);
        store->setService(WeatherService{server.base(), QStringLiteral("2.0"), QStringLiteral("ops@example.org")});
        return store;
    }

    static bool settle(WeatherStore& store)
    {
        return QTest::qWaitFor([&] { return !store.busy(); }, 20000);
    }
};

WeatherPlace berlin()
{
    return WeatherPlace{0, QStringLiteral("Berlin"), 52.52, 13.4, QStringLiteral("Deutschland"), std::nullopt};
}

TEST_F(WeatherClientTest, A200ThenARevalidationAnsweredBy304)
{
    const QByteArray body = test::hourlyBody(kStart.addSecs(-1800), 10, QStringLiteral("partlycloudy_night"), 11.6);
    server.add({200, {{"Expires", "Sun, 20 Sep 2026 02:00:00 GMT"}, {"Last-Modified", "Sun, 20 Sep 2026 01:00:00 GMT"}},
        body});
    auto store = make();
    store->select(berlin());
    ASSERT_TRUE(settle(*store));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith(
        "GET /weatherapi/locationforecast/2.0/compact?lat=52.52&lon=13.40 HTTP/1.1\r\n"));
    EXPECT_EQ(server.header(0, "User-Agent"), QByteArray("Kestrum/2.0 (ops@example.org)"));
    EXPECT_EQ(server.header(0, "Accept"), QByteArray("application/json"));
    EXPECT_FALSE(server.header(0, "If-Modified-Since"));
    EXPECT_EQ(store->temperature(), QStringLiteral("12°"));
    EXPECT_EQ(store->status(), QStringLiteral("Heiter bis wolkig · Modellprognose für die aktuelle Stunde"));
    ASSERT_TRUE(store->cache());
    EXPECT_EQ(store->cache()->expires, QDateTime(QDate(2026, 9, 20), QTime(2, 0), Qt::UTC));

    // Past the expiry the next refresh revalidates; the 304 keeps the body.
    sim.clock.setNow(QDateTime(QDate(2026, 9, 20), QTime(2, 5), Qt::UTC));
    server.add({304, {{"Expires", "Sun, 20 Sep 2026 03:00:00 GMT"}}, {}});
    store->refresh();
    ASSERT_TRUE(settle(*store));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.header(1, "If-Modified-Since"), QByteArray("Sun, 20 Sep 2026 01:00:00 GMT"));
    EXPECT_EQ(store->cache()->data, body);
    EXPECT_EQ(store->cache()->expires, QDateTime(QDate(2026, 9, 20), QTime(3, 0), Qt::UTC));
    EXPECT_EQ(store->updatedAt(), sim.clock.now());
    EXPECT_EQ(store->temperature(), QStringLiteral("12°"));

    // A 429 with Retry-After holds requests back and keeps the record on screen.
    sim.clock.setNow(QDateTime(QDate(2026, 9, 20), QTime(3, 5), Qt::UTC));
    server.add({429, {{"Retry-After", "7200"}}, "slow down"});
    store->refresh();
    ASSERT_TRUE(settle(*store));
    EXPECT_EQ(store->status(), QStringLiteral("Wetterdienst ausgelastet. Abrufe werden vorübergehend pausiert."));
    EXPECT_EQ(store->retryAfter(), sim.clock.now().addSecs(7200));
    EXPECT_EQ(store->temperature(), QStringLiteral("12°"));
    sim.clock.advance(600);
    store->refresh();
    QTest::qWait(50);
    EXPECT_EQ(server.requests().size(), 3) << "nothing is sent during the back-off";
}

TEST_F(WeatherClientTest, ABodyOverTheLimitIsAFailure)
{
    using Behaviour = test::LocalHttpServer::Reply::Behaviour;
    server.add({200, {}, QByteArray(3'000'000, ' '), Behaviour::stream});
    auto store = make();
    store->select(berlin());
    ASSERT_TRUE(settle(*store));
    EXPECT_EQ(store->status(), QStringLiteral("Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."));
    EXPECT_EQ(store->retryAfter(), kStart.addSecs(300));
    EXPECT_FALSE(store->cache());
}

} // namespace
} // namespace kestrum
