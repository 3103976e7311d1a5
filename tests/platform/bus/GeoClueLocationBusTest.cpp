// SPDX-License-Identifier: GPL-3.0-or-later
// The GeoClue backend against a stand-in GeoClue service on the private session bus.
#include "platform/linux/GeoClueLocation.h"

#include "support/TestSupport.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QString kClientPath = QStringLiteral("/org/freedesktop/GeoClue2/Client/1");
const QString kLocationPath = QStringLiteral("/org/freedesktop/GeoClue2/Location/1");

// Answers GetClient, the client's property writes, Start and Stop, and the location's
// properties. Start either fails as a refusing agent makes it fail, or succeeds and reports one
// location. Replies may come from the bus thread, so the record is locked.
class FakeGeoClue final : public QDBusVirtualObject {
public:
    FakeGeoClue()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-geoclue")))
    {
    }
    ~FakeGeoClue() override
    {
        m_bus.unregisterService(GeoClueLocation::kService);
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/GeoClue2"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-geoclue"));
    }
    bool start()
    {
        return m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/GeoClue2"), this, QDBusConnection::SubPath)
            && m_bus.registerService(GeoClueLocation::kService);
    }

    bool refuse = false;
    double latitude = 52.516, longitude = 13.4049, accuracy = 500.0;

    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QVariantMap properties() const
    {
        QMutexLocker lock(&m_mutex);
        return m_properties;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        QMutexLocker lock(&m_mutex);
        const QList<QVariant> args = message.arguments();
        m_calls.append(message.member());
        if (message.member() == QStringLiteral("GetClient"))
            return connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kClientPath))));
        if (message.member() == QStringLiteral("Set") && args.size() == 3) {
            m_properties[args.at(1).toString()] = qvariant_cast<QDBusVariant>(args.at(2)).variant();
            return connection.send(message.createReply());
        }
        if (message.member() == QStringLiteral("Start")) {
            if (refuse)
                return connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("disallowed, no agent")));
            connection.send(message.createReply());
            QDBusMessage signal = QDBusMessage::createSignal(
                kClientPath, QStringLiteral("org.freedesktop.GeoClue2.Client"), QStringLiteral("LocationUpdated"));
            signal << QVariant::fromValue(QDBusObjectPath("/")) << QVariant::fromValue(QDBusObjectPath(kLocationPath));
            return m_bus.send(signal);
        }
        if (message.member() == QStringLiteral("Stop"))
            return connection.send(message.createReply());
        if (message.member() == QStringLiteral("GetAll") && message.path() == kLocationPath) {
            const QVariantMap all{{QStringLiteral("Latitude"), latitude}, {QStringLiteral("Longitude"), longitude},
                {QStringLiteral("Accuracy"), accuracy}};
            return connection.send(message.createReply(all));
        }
        return false;
    }

private:
    QDBusConnection m_bus;
    mutable QMutex m_mutex;
    QStringList m_calls;
    QVariantMap m_properties;
};

struct Recorder final : LocationDelegate {
    int authorizationChanges = 0;
    int failures = 0;
    std::vector<LocationFix> fixes;
    void locationAuthorizationChanged() override { ++authorizationChanges; }
    void locationsUpdated(const std::vector<LocationFix>& f) override { fixes.insert(fixes.end(), f.begin(), f.end()); }
    void locationFailed() override { ++failures; }
};

struct GeoClueLocationBusTest : ::testing::Test {
    FakeGeoClue fake;
    Recorder recorder;
    std::unique_ptr<GeoClueLocation> make()
    {
        auto location = std::make_unique<GeoClueLocation>(QDBusConnection::sessionBus());
        location->setDelegate(&recorder);
        location->setDesiredAccuracy(1000.0);
        return location;
    }
};

TEST_F(GeoClueLocationBusTest, TheFirstPositionAllowsAndTheNextRequestIsAnsweredFromIt)
{
    ASSERT_TRUE(fake.start());
    auto location = make();
    EXPECT_EQ(location->authorizationStatus(), LocationAuthorization::notDetermined);
    location->requestWhenInUseAuthorization();
    EXPECT_EQ(recorder.authorizationChanges, 0) << "nothing answers inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.authorizationChanges == 1; }, 10000));
    EXPECT_EQ(location->authorizationStatus(), LocationAuthorization::authorizedWhenInUse);
    EXPECT_TRUE(recorder.fixes.empty()) << "no location was asked for yet";
    EXPECT_EQ(fake.properties().value(QStringLiteral("DesktopId")), QVariant(QStringLiteral("org.kestrum.Kestrum")));
    EXPECT_EQ(fake.properties().value(QStringLiteral("RequestedAccuracyLevel")), QVariant(5u));

    location->requestLocation();
    EXPECT_TRUE(recorder.fixes.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.fixes.empty(); }, 10000));
    EXPECT_DOUBLE_EQ(recorder.fixes[0].latitude, 52.516);
    EXPECT_DOUBLE_EQ(recorder.fixes[0].longitude, 13.4049);
    EXPECT_DOUBLE_EQ(recorder.fixes[0].horizontalAccuracy, 500.0);
    EXPECT_EQ(fake.calls().count(QStringLiteral("Start")), 1);
}

TEST_F(GeoClueLocationBusTest, ARefusedStartIsDeniedAndARequestFails)
{
    fake.refuse = true;
    ASSERT_TRUE(fake.start());
    auto location = make();
    location->requestLocation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.failures == 1; }, 10000));
    EXPECT_EQ(location->authorizationStatus(), LocationAuthorization::denied);
    EXPECT_EQ(recorder.authorizationChanges, 1);
    location->requestLocation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.failures == 2; }, 10000));
    EXPECT_EQ(fake.calls().count(QStringLiteral("Start")), 1) << "a denied service is not asked again";
}

TEST_F(GeoClueLocationBusTest, NoAnswerArrivesForAStoppedRequest)
{
    ASSERT_TRUE(fake.start());
    auto location = make();
    location->requestLocation();
    location->stopUpdatingLocation();
    QTest::qWait(500);
    EXPECT_TRUE(recorder.fixes.empty());
    EXPECT_EQ(recorder.failures, 0);
}

TEST_F(GeoClueLocationBusTest, WithoutTheServiceLocationIsRestrictedAndRequestsFail)
{
    auto location = make();
    EXPECT_EQ(location->authorizationStatus(), LocationAuthorization::restricted);
    location->requestLocation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.failures == 1; }, 10000));
    EXPECT_TRUE(fake.calls().isEmpty());
}

} // namespace
} // namespace kestrum
