#include "weather/WeatherStore.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimLocation.h"

#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QString kAutomatic = QStringLiteral("weather.automatic");
const QString kPlace = QStringLiteral("weather.place");
const QString kRetryAfter = QStringLiteral("weather.met.retryAfter");

WeatherPlace hamburg()
{
    return WeatherPlace{0, QStringLiteral("Hamburg"), 53.55, 10.0, QStringLiteral("Deutschland"), std::nullopt};
}

struct WeatherStoreTest : ::testing::Test {
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
    SimLocation location;
    FakeClock clock;
    FakeScheduler scheduler{clock};

    std::unique_ptr<WeatherStore> make(bool startServices)
    {
        return std::make_unique<WeatherStore>(defaults, location, scheduler, startServices);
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
        FakeScheduler fresh{clock};
        WeatherStore store(defaults, location, fresh, true);

        EXPECT_EQ(fresh.pending(), c.startRefreshes);
        if (c.startRefreshes) {
            EXPECT_EQ(fresh.pendingDelays(), std::vector<double>{0.0});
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

TEST_F(WeatherStoreTest, RefreshWithAChosenCityLeavesTheLocationAlone)
{
    defaults->setData(kPlace, *hamburg().encode());
    auto store = make(false);
    QSignalSpy status(store.get(), &WeatherStore::statusChanged);
    store->refresh();
    EXPECT_EQ(location.statusReads, 0);
    EXPECT_EQ(status.count(), 0);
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

} // namespace
} // namespace kestrum
