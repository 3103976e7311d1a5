// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/WeatherStore.h"
#include "platform/sim/SimPlatform.h"

#include "support/ForecastSamples.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::requestHeader;

const QString kAutomatic = QStringLiteral("weather.automatic");
const QString kPlace = QStringLiteral("weather.place");
const QString kRetryAfter = QStringLiteral("weather.met.retryAfter");

WeatherPlace hamburg()
{
    return WeatherPlace{0, QStringLiteral("Hamburg"), 53.55, 10.0, QStringLiteral("Deutschland"), std::nullopt};
}

struct WeatherStoreTest : ::testing::Test {
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
    SimPlatform sim;
    SimLocation& location = sim.location;
    FakeClock& clock = sim.clock;
    FakeScheduler& scheduler = sim.scheduler;

    std::unique_ptr<WeatherStore> make(bool startServices)
    {
        return std::make_unique<WeatherStore>(defaults, sim.platform(), startServices);
    }
};

TEST_F(WeatherStoreTest, EmptySuite)
{
    auto store = make(false);
    EXPECT_FALSE(store->place());
    EXPECT_FALSE(store->automatic());
    EXPECT_FALSE(store->busy());
    EXPECT_EQ(store->retryAfter(), WeatherStore::distantPast());
    EXPECT_EQ(store->retryAfter().date().year(), 1);
    EXPECT_EQ(store->status(), QStringLiteral("Standort verwenden oder eine Stadt auswählen."));
    EXPECT_EQ(store->authorization(), LocationAuthorization::notDetermined);
    EXPECT_TRUE(defaults->takeWrittenKeys().isEmpty());
    EXPECT_EQ(location.statusReads, 0);
}

TEST_F(WeatherStoreTest, RestoresStoredPlaceAndSettings)
{
    const QDateTime retry = QDateTime::fromSecsSinceEpoch(1'900'000'000, Qt::UTC);
    clock.setNow(retry.addSecs(-3600));
    defaults->setData(kPlace, *hamburg().encode());
    defaults->setBool(kAutomatic, true);
    defaults->setDate(kRetryAfter, retry);
    defaults->takeWrittenKeys();

    auto store = make(false);

    EXPECT_EQ(store->place(), hamburg());
    EXPECT_TRUE(store->automatic());
    EXPECT_EQ(store->retryAfter(), retry);
    EXPECT_TRUE(defaults->takeWrittenKeys().isEmpty());
}

TEST_F(WeatherStoreTest, UndecodableValuesCountAsAbsent)
{
    const std::pair<QString, QVariant> cases[] = {
        {kPlace, QVariant(QByteArray("{\"name\":\"Hamburg\"}"))},
        {kPlace, QVariant(QByteArray("garbage"))},
        {kPlace, QVariant(QString::fromUtf8(*hamburg().encode()))}, // text, not data
        {kRetryAfter, QVariant(QStringLiteral("2030-01-01T00:00:00Z"))},
        {kRetryAfter, QVariant(1.0e9)},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key.toStdString() + " " + value.toString().toStdString());
        defaults->clear();
        defaults->setRaw(key, value);
        auto store = make(false);
        EXPECT_FALSE(store->place());
        EXPECT_EQ(store->retryAfter(), WeatherStore::distantPast());
    }
}

TEST_F(WeatherStoreTest, WithoutServicesNothingStarts)
{
    defaults->setData(kPlace, *hamburg().encode());
    defaults->setBool(kAutomatic, true);
    auto store = make(false);
    EXPECT_EQ(store->timer(), nullptr);
    EXPECT_EQ(scheduler.pending(), 0u);
    EXPECT_EQ(location.statusReads, 0);
}

TEST_F(WeatherStoreTest, WithServicesTheTimerRunsAndTheStartRefreshIsQueuedWhenThereIsSomethingToShow)
{
    struct Case {
        bool place;
        bool automatic;
        std::size_t startRefreshes;
    };
    const Case cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "place " << c.place << ", automatic " << c.automatic);
        defaults->clear();
        if (c.place)
            defaults->setData(kPlace, *hamburg().encode());
        defaults->setBool(kAutomatic, c.automatic);
        SimPlatform fresh;
        WeatherStore store(defaults, fresh.platform(), true);

        EXPECT_EQ(fresh.scheduler.pending(), c.startRefreshes);
        if (c.startRefreshes) {
            EXPECT_EQ(fresh.scheduler.pendingDelays(), std::vector<double>{0.0});
        }
        ASSERT_NE(store.timer(), nullptr);
        EXPECT_TRUE(store.timer()->isActive());
        EXPECT_FALSE(store.timer()->isSingleShot());
        EXPECT_GE(store.timer()->interval(), 1800 * 1000);
        EXPECT_LE(store.timer()->interval(), 2100 * 1000);
    }
}

TEST_F(WeatherStoreTest, StartRefreshWordsTheAuthorization)
{
    struct Case {
        LocationAuthorization authorization;
        QString status;
    };
    const Case cases[] = {
        {LocationAuthorization::notDetermined,
            QStringLiteral("Standortfreigabe in macOS bestätigen oder eine Stadt suchen.")},
        {LocationAuthorization::denied,
            QStringLiteral("Standort nicht freigegeben. Stadt suchen oder Ortungsdienste in macOS öffnen.")},
        {LocationAuthorization::restricted,
            QStringLiteral("Standort nicht freigegeben. Stadt suchen oder Ortungsdienste in macOS öffnen.")},
    };
    defaults->setBool(kAutomatic, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.authorization));
        location.authorization = c.authorization;
        auto store = make(true);
        EXPECT_EQ(store->status(), QStringLiteral("Standort verwenden oder eine Stadt auswählen."))
            << "the refresh waits for the main queue's next turn";
        scheduler.runDue();
        EXPECT_EQ(store->authorization(), c.authorization);
        EXPECT_EQ(store->status(), c.status);
        EXPECT_FALSE(store->busy());
    }
}

TEST_F(WeatherStoreTest, StartRefreshHoldsTheStoreWeakly)
{
    defaults->setBool(kAutomatic, true);
    auto store = make(true);
    store.reset();
    scheduler.runDue();
    EXPECT_EQ(location.statusReads, 0);
}

TEST_F(WeatherStoreTest, RefreshWithAChosenCityFetchesItsWeatherAndLeavesTheLocationAlone)
{
    defaults->setData(kPlace, *hamburg().encode());
    auto store = make(false);
    store->refresh();
    EXPECT_EQ(location.statusReads, 0);
    ASSERT_EQ(sim.http.requests.size(), 1u);
    EXPECT_EQ(sim.http.requests[0].url.query(), QStringLiteral("lat=53.55&lon=10.00"));
    EXPECT_TRUE(store->busy());
    store->refresh();
    EXPECT_EQ(sim.http.requests.size(), 1u) << "a refresh while busy does nothing";
}

TEST_F(WeatherStoreTest, StartRefreshFetchesTheStoredPlaceOnlyWhenThereIsOne)
{
    {
        auto store = make(true);
        scheduler.runDue();
        EXPECT_TRUE(sim.http.requests.empty());
    }
    defaults->setData(kPlace, *hamburg().encode());
    auto store = make(true);
    EXPECT_TRUE(sim.http.requests.empty());
    scheduler.runDue();
    EXPECT_EQ(sim.http.requests.size(), 1u);
}

TEST_F(WeatherStoreTest, RefreshAuthorizationPublishesTheCurrentState)
{
    auto store = make(false);
    QSignalSpy published(store.get(), &WeatherStore::authorizationChanged);
    location.authorization = LocationAuthorization::authorizedWhenInUse;
    store->refreshAuthorization();
    EXPECT_EQ(store->authorization(), LocationAuthorization::authorizedWhenInUse);
    location.authorization = LocationAuthorization::denied;
    store->refreshAuthorization();
    EXPECT_EQ(store->authorization(), LocationAuthorization::denied);
    EXPECT_EQ(published.count(), 2);
    EXPECT_EQ(store->status(), QStringLiteral("Standort verwenden oder eine Stadt auswählen."))
        << "reading the authorization words nothing";
}

// The forecast exchange, with the simulated transport.

const QString kCache = QStringLiteral("weather.met.cache.v1");
const QDateTime kStart(QDate(2026, 9, 20), QTime(1, 30), Qt::UTC);

WeatherPlace berlin()
{
    return WeatherPlace{
        0, QStringLiteral("Berlin"), 52.52, 13.4, QStringLiteral("Deutschland"), QStringLiteral("Berlin")};
}

// Steps every hour from 00:00 on: 01:00 is snow at night, -2.3 °C.
QByteArray sampleBody()
{
    return test::forecastBody({{"2026-09-20T00:00:00Z", -1.0, QStringLiteral("cloudy")},
        {"2026-09-20T01:00:00Z", -2.3, QStringLiteral("snow_night")},
        {"2026-09-20T02:00:00Z", 4.0, QStringLiteral("clearsky_day")},
        {"2026-09-20T03:00:00Z", 5.0, QStringLiteral("clearsky_day")}});
}

HttpResponse reply(int status, QByteArray body = {}, HttpHeaders headers = {})
{
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

struct WeatherFetchTest : WeatherStoreTest {
    void SetUp() override { clock.setNow(kStart); }

    std::optional<WeatherCache> storedCache() const
    {
        const auto data = defaults->data(kCache);
        return data ? WeatherCache::decode(*data) : std::nullopt;
    }
};

TEST_F(WeatherFetchTest, A200IsShownStoredAndKeptFreshUntilItExpires)
{
    auto store = make(false);
    store->select(berlin());
    EXPECT_TRUE(store->busy());
    EXPECT_EQ(store->status(), QStringLiteral("Wetter wird aktualisiert …"));
    ASSERT_EQ(sim.http.requests.size(), 1u);
    EXPECT_EQ(sim.http.requests[0].url.path(), QStringLiteral("/weatherapi/locationforecast/2.0/compact"));
    EXPECT_EQ(sim.http.requests[0].url.query(), QStringLiteral("lat=52.52&lon=13.40"));
    EXPECT_FALSE(requestHeader(sim.http.requests[0], "If-Modified-Since"));

    defaults->setDate(kRetryAfter, kStart.addSecs(-10));
    clock.advance(2);
    ASSERT_TRUE(sim.http.respond(reply(200, sampleBody(),
        {{"Expires", "Sun, 20 Sep 2026 02:00:00 GMT"}, {"Last-Modified", "Sun, 20 Sep 2026 01:00:00 GMT"}})));

    EXPECT_FALSE(store->busy());
    ASSERT_TRUE(store->current());
    EXPECT_EQ(*store->current(), (WeatherResponse::Current{-2.3, 71, 0}));
    EXPECT_EQ(store->temperature(), QStringLiteral("-2°"));
    EXPECT_EQ(store->status(), QStringLiteral("Schnee · Modellprognose für die aktuelle Stunde"));
    EXPECT_EQ(store->updatedAt(), kStart.addSecs(2));
    EXPECT_FALSE(defaults->contains(kRetryAfter));
    const auto stored = storedCache();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, *store->cache());
    EXPECT_EQ(stored->coordinateKey, QStringLiteral("52.52,13.40"));
    EXPECT_EQ(stored->data, sampleBody());
    EXPECT_EQ(stored->expires, QDateTime(QDate(2026, 9, 20), QTime(2, 0), Qt::UTC));
    EXPECT_EQ(stored->lastModified, QStringLiteral("Sun, 20 Sep 2026 01:00:00 GMT"));

    // Within the expiry nothing is sent.
    clock.advance(600);
    store->refresh();
    EXPECT_EQ(sim.http.requests.size(), 1u);
    EXPECT_FALSE(store->busy());

    // After it, the request asks whether the forecast changed; a 304 keeps the body.
    clock.setNow(QDateTime(QDate(2026, 9, 20), QTime(2, 10), Qt::UTC));
    store->refresh();
    ASSERT_EQ(sim.http.requests.size(), 2u);
    EXPECT_EQ(requestHeader(sim.http.requests[1], "If-Modified-Since"), QByteArray("Sun, 20 Sep 2026 01:00:00 GMT"));
    ASSERT_TRUE(sim.http.respond(reply(304)));
    const auto revalidated = storedCache();
    ASSERT_TRUE(revalidated);
    EXPECT_EQ(revalidated->data, sampleBody());
    EXPECT_EQ(revalidated->lastModified, QStringLiteral("Sun, 20 Sep 2026 01:00:00 GMT"));
    EXPECT_EQ(revalidated->fetchedAt, clock.now());
    EXPECT_EQ(revalidated->expires, clock.now().addSecs(1800));
    EXPECT_EQ(store->current()->weather_code, 0) << "the 02:00 step is current now";

    // A 304 with a new Last-Modified takes it.
    clock.advance(1900);
    store->refresh();
    ASSERT_TRUE(sim.http.respond(reply(304, {}, {{"Last-Modified", "Sun, 20 Sep 2026 02:30:00 GMT"}})));
    EXPECT_EQ(storedCache()->lastModified, QStringLiteral("Sun, 20 Sep 2026 02:30:00 GMT"));
}

TEST_F(WeatherFetchTest, AnotherKeysRecordIsNeverUsed)
{
    const WeatherCache cologne{QStringLiteral("50.94,6.96"), sampleBody(), kStart.addSecs(3600),
        QStringLiteral("Sun, 20 Sep 2026 01:00:00 GMT"), kStart};
    defaults->setData(kCache, *cologne.encode());
    auto store = make(false);
    store->select(berlin());
    ASSERT_EQ(sim.http.requests.size(), 1u) << "a fresh record of another place does not count";
    EXPECT_FALSE(requestHeader(sim.http.requests[0], "If-Modified-Since"));
    EXPECT_FALSE(store->current());

    // A 304 without a record of its own is a failure.
    ASSERT_TRUE(sim.http.respond(reply(304)));
    EXPECT_FALSE(store->current());
    EXPECT_EQ(store->cache(), cologne);
    EXPECT_EQ(store->retryAfter(), kStart.addSecs(300));
    EXPECT_EQ(store->status(), QStringLiteral("Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."));
}

TEST_F(WeatherFetchTest, OutcomesOfAResponse)
{
    const HttpHeaders none;
    struct Case {
        const char* name;
        std::optional<HttpResponse> response; // none: no HTTP response
        bool success;
        qint64 backOff; // seconds, on failure
        const char* status;
    };
    HttpResponse tooLarge = reply(200);
    tooLarge.bodyTooLarge = true;
    QByteArray padded = sampleBody();
    padded += QByteArray(999'999 - padded.size(), ' ');
    QByteArray overLimit = padded + ' ';
    const Case cases[] = {
        {"200", reply(200, sampleBody()), true, 0, "Schnee · Modellprognose für die aktuelle Stunde"},
        {"203", reply(203, sampleBody()), true, 0,
            "Schnee · Modellprognose für die aktuelle Stunde · Wetteranbindung benötigt ein App-Update."},
        {"999,999 bytes", reply(200, padded), true, 0, "Schnee · Modellprognose für die aktuelle Stunde"},
        {"1,000,000 bytes", reply(200, overLimit), false, 300,
            "Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."},
        {"dropped while streaming", tooLarge, false, 300,
            "Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."},
        {"steps all in the future", reply(200, test::hourlyBody(kStart.addSecs(60), 5)), false, 300,
            "Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."},
        {"undecodable", reply(200, "<html/>"), false, 300,
            "Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."},
        {"429 Retry-After 120", reply(429, {}, {{"Retry-After", "120"}}), false, 3600,
            "Wetterdienst ausgelastet. Abrufe werden vorübergehend pausiert."},
        {"429 Retry-After 7200", reply(429, {}, {{"Retry-After", "7200"}}), false, 7200,
            "Wetterdienst ausgelastet. Abrufe werden vorübergehend pausiert."},
        {"429 far in the future", reply(429, {}, {{"Retry-After", "31536000000"}}), false,
            WeatherHTTP::kLongestBackOffSeconds, "Wetterdienst ausgelastet. Abrufe werden vorübergehend pausiert."},
        {"503", reply(503), false, 300, "Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."},
        {"500 with a body", reply(500, sampleBody()), false, 300,
            "Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."},
        {"no response", HttpResponse{}, false, 300, "Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->clear();
        sim.http.requests.clear();
        auto store = make(false);
        store->select(berlin());
        ASSERT_TRUE(sim.http.respond(*c.response));
        EXPECT_FALSE(store->busy());
        EXPECT_EQ(store->status(), QString::fromUtf8(c.status));
        if (c.success) {
            EXPECT_TRUE(store->current());
            EXPECT_TRUE(defaults->contains(kCache));
            EXPECT_EQ(store->retryAfter(), WeatherStore::distantPast());
            EXPECT_FALSE(defaults->contains(kRetryAfter));
        } else {
            EXPECT_FALSE(store->current());
            EXPECT_FALSE(defaults->contains(kCache));
            EXPECT_EQ(store->retryAfter(), kStart.addSecs(c.backOff));
            EXPECT_EQ(defaults->date(kRetryAfter), kStart.addSecs(c.backOff));
        }
    }
}

TEST_F(WeatherFetchTest, AFailureKeepsTheRecordOnScreenAndTheBackOffHoldsRequests)
{
    const WeatherCache old{
        QStringLiteral("52.52,13.40"), sampleBody(), kStart.addSecs(-60), std::nullopt, kStart.addSecs(-1800)};
    defaults->setData(kCache, *old.encode());
    auto store = make(false);
    store->select(berlin());
    ASSERT_TRUE(sim.http.respond(reply(503)));
    EXPECT_EQ(store->current(), (WeatherResponse::Current{-2.3, 71, 0}));
    EXPECT_EQ(store->updatedAt(), old.fetchedAt);
    EXPECT_EQ(store->cache(), old);

    // During the back-off nothing is sent; the record stays and the status names the time.
    clock.advance(120);
    store->refresh();
    EXPECT_EQ(sim.http.requests.size(), 1u);
    EXPECT_FALSE(store->busy());
    EXPECT_EQ(store->current()->weather_code, 71);
    const QString time = QLocale().toString(kStart.addSecs(300).toLocalTime().time(), QLocale::ShortFormat);
    EXPECT_EQ(store->status(), QStringLiteral("Wetterdienst pausiert. Nächster Versuch ab ") + time + ".");

    // Once it is over the next refresh asks again.
    clock.advance(180);
    store->refresh();
    EXPECT_EQ(sim.http.requests.size(), 2u);
}

TEST_F(WeatherFetchTest, ABackOffStoredBeyondTheLongestEndsAtIt)
{
    defaults->setDate(kRetryAfter, QDateTime(QDate(2999, 1, 1), QTime(0, 0), Qt::UTC));
    auto store = make(false);
    EXPECT_EQ(store->retryAfter(), kStart.addSecs(WeatherHTTP::kLongestBackOffSeconds));
}

TEST_F(WeatherFetchTest, ALateCompletionOfAnOlderRequestChangesNothing)
{
    auto store = make(false);
    store->select(hamburg());
    store->select(berlin());
    ASSERT_EQ(sim.http.pending.size(), 2u);
    EXPECT_EQ(sim.http.cancelledCount(), 1u) << "the second fetch cancels the first";
    ASSERT_TRUE(sim.http.respond(reply(200, sampleBody()), 0));
    EXPECT_TRUE(store->busy());
    EXPECT_FALSE(defaults->contains(kCache));

    // Switching off drops the running one too.
    store->disable();
    ASSERT_TRUE(sim.http.respond(reply(200, sampleBody()), 0));
    EXPECT_FALSE(store->cache());
    EXPECT_FALSE(store->current());
    EXPECT_EQ(store->status(), QStringLiteral("Wetter ausgeschaltet. Standort verwenden oder Stadt auswählen."));
}

TEST_F(WeatherFetchTest, DisableForgetsPlaceAndRecordButKeepsTheBackOff)
{
    auto store = make(false);
    store->select(berlin());
    ASSERT_TRUE(sim.http.respond(reply(200, sampleBody())));
    clock.advance(3600);
    store->refresh();
    ASSERT_TRUE(sim.http.respond(reply(429)));
    ASSERT_TRUE(defaults->contains(kRetryAfter));

    store->disable();
    EXPECT_FALSE(store->place());
    EXPECT_FALSE(store->current());
    EXPECT_FALSE(store->updatedAt());
    EXPECT_FALSE(store->cache());
    EXPECT_TRUE(store->results().isEmpty());
    EXPECT_FALSE(store->busy());
    EXPECT_FALSE(store->automatic());
    EXPECT_FALSE(defaults->contains(kPlace));
    EXPECT_FALSE(defaults->contains(kCache));
    EXPECT_EQ(defaults->object(kAutomatic), QVariant(false));
    EXPECT_EQ(defaults->date(kRetryAfter), kStart.addSecs(3600 + 3600));
}

TEST_F(WeatherFetchTest, AStaleRecordShowsNoConditionsButItsTime)
{
    const WeatherCache record{
        QStringLiteral("52.52,13.40"), sampleBody(), kStart.addSecs(4 * 3600), std::nullopt, kStart.addSecs(-60)};
    defaults->setData(kCache, *record.encode());
    clock.setNow(QDateTime(QDate(2026, 9, 20), QTime(4, 30), Qt::UTC)); // the 03:00 step is 5400 s old
    auto store = make(false);
    store->select(berlin());
    EXPECT_TRUE(sim.http.requests.empty());
    EXPECT_FALSE(store->current());
    EXPECT_EQ(store->updatedAt(), record.fetchedAt);
    EXPECT_EQ(store->status(), QStringLiteral("Keine aktuelle Prognose verfügbar."));
    EXPECT_EQ(store->temperature(), QStringLiteral("–°"));
}

TEST_F(WeatherFetchTest, SavingThePlaceKeepsConditionsOnlyForTheSameCoordinates)
{
    auto store = make(false);
    store->select(berlin());
    ASSERT_TRUE(sim.http.respond(reply(200, sampleBody())));
    WeatherPlace renamed = berlin();
    renamed.name = QStringLiteral("Berlin-Mitte");
    renamed.id = 3;
    store->select(renamed);
    EXPECT_TRUE(store->current());
    EXPECT_TRUE(store->updatedAt());
    EXPECT_EQ(WeatherPlace::decode(*defaults->data(kPlace)), renamed);
    store->select(hamburg());
    EXPECT_FALSE(store->current());
    EXPECT_FALSE(store->updatedAt());
}

TEST_F(WeatherStoreTest, TemperatureText)
{
    struct Case {
        double temperature;
        const char* text;
    };
    const Case cases[] = {{4.0, "4°"}, {-2.3, "-2°"}, {-0.4, "-0°"}, {2.5, "2°"}, {3.5, "4°"}, {21.7, "22°"}};
    clock.setNow(kStart);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        defaults->clear();
        sim.http.requests.clear();
        auto store = make(false);
        EXPECT_EQ(store->temperature(), QStringLiteral("–°"));
        store->select(berlin());
        ASSERT_TRUE(sim.http.respond(reply(200, test::hourlyBody(kStart.addSecs(-600), 3, "fair_day", c.temperature))));
        EXPECT_EQ(store->temperature(), QString::fromUtf8(c.text));
    }
}

// Location

struct WeatherLocationTest : WeatherStoreTest {
    void SetUp() override
    {
        clock.setNow(kStart);
        defaults->setBool(kAutomatic, true);
        location.authorization = LocationAuthorization::authorizedWhenInUse;
    }
    static Placemark named(std::optional<QString> locality, std::optional<QString> subArea = std::nullopt)
    {
        Placemark p;
        p.location = GeoCoordinate{52.52, 13.4};
        p.locality = std::move(locality);
        p.subAdministrativeArea = std::move(subArea);
        p.name = QStringLiteral("Alexanderplatz");
        p.country = QStringLiteral("Deutschland");
        p.administrativeArea = QStringLiteral("Berlin");
        return p;
    }
};

TEST_F(WeatherLocationTest, ALocatedPlaceIsNamedRoundedSavedAndFetched)
{
    auto store = make(false);
    store->refresh();
    EXPECT_TRUE(store->busy());
    EXPECT_EQ(store->status(), QStringLiteral("Standort wird ermittelt …"));
    EXPECT_EQ(location.locationRequests, 1);
    EXPECT_EQ(location.desiredAccuracy, 1000.0);

    ASSERT_TRUE(location.deliver({{10.0, 10.0, 50.0}, {52.516, 13.4049, 65.0}}));
    ASSERT_EQ(sim.geocoder.requests.size(), 1u);
    EXPECT_TRUE(sim.geocoder.requests[0].reverse);
    EXPECT_EQ(sim.geocoder.requests[0].location, (GeoCoordinate{52.52, 13.40}));
    EXPECT_EQ(sim.geocoder.requests[0].locale, QStringLiteral("de_DE"));

    ASSERT_TRUE(sim.geocoder.answer(0, {named(QStringLiteral("Berlin"))}));
    const WeatherPlace expected{
        0, QStringLiteral("Berlin"), 52.52, 13.4, QStringLiteral("Deutschland"), QStringLiteral("Berlin")};
    EXPECT_EQ(store->place(), expected);
    EXPECT_EQ(WeatherPlace::decode(*defaults->data(kPlace)), expected);
    ASSERT_EQ(sim.http.requests.size(), 1u);
    EXPECT_EQ(sim.http.requests[0].url.query(), QStringLiteral("lat=52.52&lon=13.40"));
    EXPECT_EQ(store->status(), QStringLiteral("Wetter wird aktualisiert …"));

    // The timeout of the location request no longer counts.
    scheduler.advance(30);
    EXPECT_TRUE(store->busy());
    ASSERT_TRUE(sim.http.respond(reply(200, sampleBody())));
    EXPECT_EQ(store->status(), QStringLiteral("Schnee · Modellprognose für die aktuelle Stunde"));
}

TEST_F(WeatherLocationTest, PlaceNames)
{
    struct Case {
        const char* name;
        std::vector<Placemark> placemarks;
        std::optional<QString> place;
    };
    const Case cases[] = {
        {"locality", {named(QStringLiteral("Berlin"), QStringLiteral("Kreis"))}, QStringLiteral("Berlin")},
        {"sub-administrative area", {named(std::nullopt, QStringLiteral("Landkreis Barnim"))},
            QStringLiteral("Landkreis Barnim")},
        {"neither", {named(std::nullopt)}, std::nullopt},
        {"no placemark", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.geocoder.requests.clear();
        sim.http.requests.clear();
        defaults->remove(kPlace);
        auto store = make(false);
        store->refresh();
        ASSERT_TRUE(location.deliver({{52.52, 13.4, 10.0}}));
        ASSERT_TRUE(sim.geocoder.answer(0, c.placemarks));
        if (c.place) {
            ASSERT_TRUE(store->place());
            EXPECT_EQ(store->place()->name, *c.place);
            EXPECT_EQ(sim.http.requests.size(), 1u);
        } else {
            EXPECT_FALSE(store->place());
            EXPECT_FALSE(store->busy());
            EXPECT_EQ(store->status(),
                QStringLiteral("Stadt konnte nicht ermittelt werden. Bitte über die Suche auswählen."));
            EXPECT_TRUE(sim.http.requests.empty());
        }
    }
}

TEST_F(WeatherLocationTest, AnInvalidFixIsIgnoredAndTheTimeoutEndsTheRequest)
{
    auto store = make(false);
    store->refresh();
    ASSERT_TRUE(location.deliver({{52.52, 13.4, -1.0}}));
    EXPECT_TRUE(sim.geocoder.requests.empty());
    scheduler.advance(19.9);
    EXPECT_TRUE(store->busy());
    scheduler.advance(0.2);
    EXPECT_FALSE(store->busy());
    EXPECT_EQ(store->status(), QStringLiteral("Standort momentan nicht verfügbar. Du kannst eine Stadt auswählen."));
    EXPECT_GE(location.stops, 1);
    EXPECT_FALSE(location.deliver({{52.52, 13.4, 10.0}})) << "no answer arrives for a stopped request";
}

TEST_F(WeatherLocationTest, APlaceNameAfterTheTimeoutIsDropped)
{
    auto store = make(false);
    store->refresh();
    ASSERT_TRUE(location.deliver({{52.52, 13.4, 10.0}}));
    scheduler.advance(21);
    EXPECT_EQ(sim.geocoder.requests.size(), 1u);
    EXPECT_TRUE(sim.geocoder.requests[0].item->isCancelled());
    sim.geocoder.requests[0].item = std::make_shared<WorkItem>(); // as if it had answered already
    ASSERT_TRUE(sim.geocoder.answer(0, {named(QStringLiteral("Berlin"))}));
    EXPECT_FALSE(store->place());
    EXPECT_TRUE(sim.http.requests.empty());
}

TEST_F(WeatherLocationTest, AuthorizationAndFailureCallbacks)
{
    struct Case {
        const char* name;
        bool automatic;
        std::function<void(SimLocation&)> event;
        const char* status; // nullptr: unchanged
        bool busy;
    };
    const Case cases[] = {
        {"denied while automatic", true, [](SimLocation& l) { l.changeAuthorization(LocationAuthorization::denied); },
            "Standort nicht freigegeben. Wähle eine Stadt oder öffne die Ortungsdienste.", false},
        {"restricted while automatic", true,
            [](SimLocation& l) { l.changeAuthorization(LocationAuthorization::restricted); },
            "Standort nicht freigegeben. Wähle eine Stadt oder öffne die Ortungsdienste.", false},
        {"a failure while automatic", true, [](SimLocation& l) { l.fail(); },
            "Standort nicht verfügbar. Bitte eine Stadt suchen.", false},
        {"denied with a chosen city", false,
            [](SimLocation& l) { l.changeAuthorization(LocationAuthorization::denied); }, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->setBool(kAutomatic, c.automatic);
        location.authorization = LocationAuthorization::authorizedWhenInUse;
        auto store = make(false);
        store->refreshAuthorization();
        if (c.automatic)
            store->refresh();
        else
            location.running = true;
        const QString before = store->status();
        c.event(location);
        EXPECT_EQ(store->authorization(), location.authorization);
        EXPECT_EQ(store->status(), c.status ? QString::fromUtf8(c.status) : before);
        EXPECT_EQ(store->busy(), c.busy);
        scheduler.advance(25);
        EXPECT_EQ(store->status(), c.status ? QString::fromUtf8(c.status) : before) << "the timeout was cancelled";
    }
}

TEST_F(WeatherLocationTest, AskingFirstThenLocatingOnTheAnswer)
{
    location.authorization = LocationAuthorization::notDetermined;
    auto store = make(false);
    store->refresh();
    EXPECT_EQ(location.authorizationRequests, 1);
    EXPECT_EQ(location.locationRequests, 0);
    EXPECT_FALSE(store->busy());
    location.changeAuthorization(LocationAuthorization::authorizedWhenInUse);
    EXPECT_EQ(store->authorization(), LocationAuthorization::authorizedWhenInUse);
    EXPECT_EQ(location.locationRequests, 1);
    EXPECT_TRUE(store->busy());
}

TEST_F(WeatherLocationTest, ChoosingACityEndsTheLocationRequest)
{
    auto store = make(false);
    store->refresh();
    ASSERT_TRUE(location.deliver({{52.52, 13.4, 10.0}}));
    store->select(hamburg());
    EXPECT_FALSE(store->automatic());
    EXPECT_EQ(defaults->object(kAutomatic), QVariant(false));
    EXPECT_GE(location.stops, 1);
    sim.geocoder.requests[0].item = std::make_shared<WorkItem>();
    ASSERT_TRUE(sim.geocoder.answer(0, {named(QStringLiteral("Berlin"))}));
    EXPECT_EQ(store->place(), hamburg());
}

TEST_F(WeatherLocationTest, UseCurrentLocationSwitchesItOnAndLocates)
{
    defaults->setBool(kAutomatic, false);
    auto store = make(false);
    // The application comes to the front after the switch is stored and before the refresh.
    int fronted = 0;
    store->useCurrentLocation([&] {
        ++fronted;
        EXPECT_TRUE(store->automatic());
        EXPECT_EQ(defaults->object(kAutomatic), QVariant(true));
        EXPECT_EQ(location.locationRequests, 0);
    });
    EXPECT_EQ(fronted, 1);
    EXPECT_TRUE(store->automatic());
    EXPECT_EQ(defaults->object(kAutomatic), QVariant(true));
    EXPECT_EQ(location.locationRequests, 1);
}

// City search

Placemark city(std::optional<QString> locality, std::optional<GeoCoordinate> at = GeoCoordinate{50.9375, 6.9603})
{
    Placemark p;
    p.location = at;
    p.locality = std::move(locality);
    p.country = QStringLiteral("Deutschland");
    return p;
}

TEST_F(WeatherStoreTest, SearchNeedsTwoCharactersAndKeepsOldResults)
{
    auto store = make(false);
    store->setSearchText(QStringLiteral("Köln"));
    store->search();
    ASSERT_TRUE(sim.geocoder.answer(0, {city(QStringLiteral("Köln"))}));
    ASSERT_EQ(store->results().size(), 1);
    for (const QString& text : {QStringLiteral("  a \n"), QStringLiteral("e\u0301"), QString()}) {
        store->setSearchText(text);
        store->search();
        EXPECT_EQ(store->status(), QStringLiteral("Mindestens zwei Buchstaben eingeben."));
        EXPECT_EQ(store->results().size(), 1);
        EXPECT_TRUE(sim.geocoder.requests.empty());
    }
}

TEST_F(WeatherStoreTest, SearchAnswers)
{
    struct Case {
        const char* name;
        std::vector<Placemark> placemarks;
        bool error;
        std::vector<qint64> ids;
        const char* status;
    };
    Placemark onlyName = city(std::nullopt);
    onlyName.name = QStringLiteral("Köln-Deutz");
    Placemark subArea = city(std::nullopt);
    subArea.subAdministrativeArea = QStringLiteral("Rhein-Erft-Kreis");
    const Case cases[] = {
        {"the second has no location",
            {city(QStringLiteral("Köln")), city(QStringLiteral("Kölln"), std::nullopt), city(QStringLiteral("Köln"))},
            false, {0, 2}, "Passende Stadt auswählen."},
        {"names fall back to the area and the name", {subArea, onlyName, city(std::nullopt)}, true, {0, 1},
            "Passende Stadt auswählen."},
        {"nothing, with an error", {}, true, {}, "Stadtsuche nicht verfügbar. Bitte erneut versuchen."},
        {"nothing", {}, false, {}, "Keine Stadt gefunden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = make(false);
        store->setSearchText(QStringLiteral("  Köln "));
        store->search();
        EXPECT_TRUE(store->searching());
        ASSERT_EQ(sim.geocoder.requests.size(), 1u);
        EXPECT_EQ(sim.geocoder.requests[0].address, QStringLiteral("Köln"));
        EXPECT_EQ(sim.geocoder.requests[0].locale, QStringLiteral("de_DE"));
        ASSERT_TRUE(sim.geocoder.answer(0, c.placemarks, c.error));
        EXPECT_FALSE(store->searching());
        std::vector<qint64> ids;
        for (const WeatherPlace& p : store->results())
            ids.push_back(p.id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(store->status(), QString::fromUtf8(c.status));
    }
    auto store = make(false);
    store->setSearchText(QStringLiteral("Köln"));
    store->search();
    ASSERT_TRUE(sim.geocoder.answer(0, {city(QStringLiteral("Köln"))}));
    EXPECT_EQ(store->results().value(0),
        (WeatherPlace{0, QStringLiteral("Köln"), 50.94, 6.96, QStringLiteral("Deutschland"), std::nullopt}));
}

TEST_F(WeatherStoreTest, OnlyTheNewestSearchIsApplied)
{
    auto store = make(false);
    store->setSearchText(QStringLiteral("Berlin"));
    store->search();
    store->setSearchText(QStringLiteral("Bern"));
    store->search();
    ASSERT_EQ(sim.geocoder.requests.size(), 2u);
    EXPECT_TRUE(sim.geocoder.requests[0].item->isCancelled());
    sim.geocoder.requests[0].item = std::make_shared<WorkItem>(); // an answer already under way
    ASSERT_TRUE(sim.geocoder.answer(0, {city(QStringLiteral("Berlin"))}));
    EXPECT_TRUE(store->results().isEmpty());
    EXPECT_TRUE(store->searching());
    ASSERT_TRUE(sim.geocoder.answer(0, {city(QStringLiteral("Bern"))}));
    ASSERT_EQ(store->results().size(), 1);
    EXPECT_EQ(store->results()[0].name, QStringLiteral("Bern"));
}

TEST_F(WeatherStoreTest, SelectingEndsTheSearch)
{
    clock.setNow(kStart);
    auto store = make(false);
    store->setSearchText(QStringLiteral("Berlin"));
    store->search();
    store->select(berlin());
    EXPECT_FALSE(store->searching());
    EXPECT_TRUE(store->results().isEmpty());
    sim.geocoder.requests[0].item = std::make_shared<WorkItem>();
    ASSERT_TRUE(sim.geocoder.answer(0, {city(QStringLiteral("Berlin"))}));
    EXPECT_TRUE(store->results().isEmpty());
    EXPECT_EQ(store->place(), berlin());
}

} // namespace
} // namespace kestrum
