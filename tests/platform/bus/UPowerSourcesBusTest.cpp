// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/UPowerSources.h"
#include "support/FakeUPower.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrum;
using namespace kestrum::test;

namespace {

const QString kBat0 = QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT0");
const QString kBat1 = QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT1");
const QString kLine = QStringLiteral("/org/freedesktop/UPower/devices/line_power_AC");
const QString kMouse = QStringLiteral("/org/freedesktop/UPower/devices/mouse_hid");

QVariantMap source(qint64 percent, const QString& state)
{
    return {{kPowerCurrentCapacity, percent}, {kPowerMaxCapacity, qint64(100)}, {kPowerSourceState, state}};
}

class UPowerSourcesBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(UPowerSources::kService).value());
        // The kernel's view, different from the daemon's so a reading shows who answered.
        for (const auto& [path, content] :
            {std::pair{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "33"}}) {
            const QString full = sys.path() + QLatin1Char('/') + QLatin1String(path);
            QDir().mkpath(QFileInfo(full).path());
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }

    // Waits until the readings show `expected`, with a generous deadline.
    static bool reads(UPowerSources& power, const QList<QVariantMap>& expected)
    {
        return QTest::qWaitFor([&] { return power.sources() == std::optional(expected); }, 10000);
    }

    QTemporaryDir sys;
    const QList<QVariantMap> kernel = {source(33, kPowerStateBattery)};
};

TEST_F(UPowerSourcesBusTest, KernelAnswersWithoutTheService)
{
    UPowerSources power(QDBusConnection::sessionBus(), sys.path());
    EXPECT_EQ(power.sources(), std::optional(kernel));
    EXPECT_FALSE(power.usingService());
}

TEST_F(UPowerSourcesBusTest, CacheFollowsTheService)
{
    FakeUPower fake;
    fake.setDevice(kLine, {{QStringLiteral("Type"), 1u}, {QStringLiteral("Online"), true}});
    fake.setDevice(kBat0, FakeUPower::battery(57.4, 1));
    fake.setDevice(kMouse, FakeUPower::battery(5, 2, 5));
    fake.setOnBattery(false);
    ASSERT_TRUE(fake.start());

    UPowerSources power(QDBusConnection::sessionBus(), sys.path());
    ASSERT_TRUE(reads(power, {source(57, kPowerStateAC)}));
    EXPECT_TRUE(power.usingService());

    // Unplugged and discharging: the daemon's signals reach the cache.
    fake.changeOnBattery(true);
    fake.changeDevice(kBat0, {{QStringLiteral("Percentage"), 18.6}, {QStringLiteral("State"), 2u}});
    EXPECT_TRUE(reads(power, {source(19, kPowerStateBattery)}));

    // A second battery comes and goes; one taken out is no source.
    fake.addDevice(kBat1, FakeUPower::battery(80, 2));
    EXPECT_TRUE(reads(power, {source(19, kPowerStateBattery), source(80, kPowerStateBattery)}));
    fake.changeDevice(kBat1, {{QStringLiteral("IsPresent"), false}});
    EXPECT_TRUE(reads(power, {source(19, kPowerStateBattery)}));
    fake.changeDevice(kBat1, {{QStringLiteral("IsPresent"), true}});
    EXPECT_TRUE(reads(power, {source(19, kPowerStateBattery), source(80, kPowerStateBattery)}));
    fake.removeDevice(kBat0);
    EXPECT_TRUE(reads(power, {source(80, kPowerStateBattery)}));

    // The daemon goes away: the kernel answers again; it comes back: its devices are read anew.
    fake.stop();
    EXPECT_TRUE(reads(power, kernel));
    EXPECT_FALSE(power.usingService());
    fake.changeOnBattery(false);
    ASSERT_TRUE(fake.start());
    EXPECT_TRUE(reads(power, {source(80, kPowerStateAC)}));
}

// Changes whose values are not the dictionary of names to values the daemon sends are passed
// over; reading them as one would abort inside libdbus.
TEST_F(UPowerSourcesBusTest, ChangesOfAnotherShapeArePassedOver)
{
    FakeUPower fake;
    fake.setDevice(kBat0, FakeUPower::battery(57.4, 1));
    fake.setOnBattery(false);
    ASSERT_TRUE(fake.start());
    UPowerSources power(QDBusConnection::sessionBus(), sys.path());
    ASSERT_TRUE(reads(power, {source(57, kPowerStateAC)}));

    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> texts{{QStringLiteral("Percentage"), QStringLiteral("3")}};
    const QVariantList shapes[] = {
        {UPowerSources::kDeviceInterface, QVariant::fromValue(texts), QStringList()},
        {UPowerSources::kDeviceInterface, QVariant::fromValue(QList<int>{1, 2}), QVariant::fromValue(QList<int>{3})},
        {UPowerSources::kDeviceInterface, QStringLiteral("Percentage")},
    };
    for (const QVariantList& arguments : shapes)
        fake.sendPropertiesChanged(kBat0, arguments);
    // A well-formed change after them arrives, and nothing of the others was taken.
    fake.changeDevice(kBat0, {{QStringLiteral("State"), 1u}});
    EXPECT_TRUE(reads(power, {source(57, kPowerStateAC)}));
    fake.changeDevice(kBat0, {{QStringLiteral("Percentage"), 18.6}});
    EXPECT_TRUE(reads(power, {source(19, kPowerStateAC)}));
}

TEST_F(UPowerSourcesBusTest, ServiceStartingLaterTakesOver)
{
    UPowerSources power(QDBusConnection::sessionBus(), sys.path());
    EXPECT_EQ(power.sources(), std::optional(kernel));
    FakeUPower fake;
    fake.setDevice(kBat0, FakeUPower::battery(99.5, 4));
    fake.setOnBattery(false);
    ASSERT_TRUE(fake.start());
    EXPECT_TRUE(reads(power, {source(100, kPowerStateAC)}));
}

TEST_F(UPowerSourcesBusTest, DesktopWithoutBatteriesHasNoSources)
{
    FakeUPower fake;
    fake.setDevice(kLine, {{QStringLiteral("Type"), 1u}, {QStringLiteral("Online"), true}});
    fake.setOnBattery(false);
    ASSERT_TRUE(fake.start());
    UPowerSources power(QDBusConnection::sessionBus(), sys.path());
    EXPECT_TRUE(reads(power, {}));
    EXPECT_TRUE(power.usingService());
}

} // namespace
