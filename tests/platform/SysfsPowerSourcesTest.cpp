// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SysfsPowerSources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrum;

namespace {

using Files = QList<std::pair<QString, QByteArray>>;

// A power_supply folder with the given attribute files ("BAT0/capacity" → "57\n").
void writeTree(const QString& root, const Files& files)
{
    for (const auto& [path, content] : files) {
        const QString full = root + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content + '\n');
    }
}

QVariantMap source(qint64 current, qint64 max, const QString& state)
{
    return {{kPowerCurrentCapacity, current}, {kPowerMaxCapacity, max}, {kPowerSourceState, state}};
}

struct Case {
    const char* name;
    Files files;
    QList<QVariantMap> expected;
};

TEST(SysfsPowerSourcesTest, Trees)
{
    const QString ac = kPowerStateAC;
    const QString bat = kPowerStateBattery;
    const QList<Case> cases = {
        {"laptop on mains",
            {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "57"},
                {"BAT0/status", "Charging"}},
            {source(57, 100, ac)}},
        {"laptop unplugged",
            {{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "15"},
                {"BAT0/status", "Discharging"}},
            {source(15, 100, bat)}},
        {"charger on USB-C, full battery",
            {{"ucsi-source-psy-USBC000:001/type", "USB"}, {"ucsi-source-psy-USBC000:001/online", "1"},
                {"ACAD/type", "Mains"}, {"ACAD/online", "0"}, {"BAT1/type", "Battery"}, {"BAT1/capacity", "100"},
                {"BAT1/status", "Full"}},
            {source(100, 100, ac)}},
        {"two batteries in name order",
            {{"BAT1/type", "Battery"}, {"BAT1/capacity", "10"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "80"},
                {"AC/type", "Mains"}, {"AC/online", "0"}},
            {source(80, 100, bat), source(10, 100, bat)}},
        {"without a mains supply the battery's status tells",
            {{"BAT0/type", "Battery"}, {"BAT0/capacity", "40"}, {"BAT0/status", "Not charging"},
                {"BAT1/type", "Battery"}, {"BAT1/capacity", "41"}, {"BAT1/status", "Discharging"},
                {"BAT2/type", "Battery"}, {"BAT2/capacity", "42"}, {"BAT2/status", "Charging"}},
            {source(40, 100, ac), source(41, 100, bat), source(42, 100, ac)}},
        {"a mouse battery and an absent battery are no sources",
            {{"hidpp_battery_0/type", "Battery"}, {"hidpp_battery_0/scope", "Device"},
                {"hidpp_battery_0/capacity", "5"}, {"BAT1/type", "Battery"}, {"BAT1/present", "0"},
                {"BAT0/type", "Battery"}, {"BAT0/scope", "System"}, {"BAT0/capacity", "66"}},
            {source(66, 100, bat)}},
        {"energy and charge counters where no percentage is given",
            {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "30000000"}, {"BAT0/energy_full", "60000000"},
                {"BAT1/type", "Battery"}, {"BAT1/capacity", "n/a"}, {"BAT1/charge_now", "999"},
                {"BAT1/charge_full", "1000"}},
            {source(30000000, 60000000, bat), source(999, 1000, bat)}},
        {"a battery without any charge reading keeps only its state",
            {{"BAT0/type", "Battery"}, {"BAT0/status", "Charging"}}, {QVariantMap{{kPowerSourceState, ac}}}},
        {"a desktop: mains only", {{"AC/type", "Mains"}, {"AC/online", "1"}}, {}},
        {"a folder without a type is ignored", {{"odd/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "3"}},
            {source(3, 100, bat)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeTree(dir.path(), c.files);
        SysfsPowerSources power(dir.path());
        const auto read = power.sources();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.expected);
    }
}

TEST(SysfsPowerSourcesTest, MissingFolderIsNoInformation)
{
    QTemporaryDir dir;
    SysfsPowerSources missing(dir.path() + QStringLiteral("/nothing"));
    EXPECT_FALSE(missing.sources().has_value());
    SysfsPowerSources empty(dir.path());
    EXPECT_EQ(empty.sources(), std::optional(QList<QVariantMap>{}));
}

TEST(SysfsPowerSourcesTest, FollowsTheFilesOnEachReading)
{
    QTemporaryDir dir;
    writeTree(
        dir.path(), {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "57"}});
    SysfsPowerSources power(dir.path());
    EXPECT_EQ(power.sources(), std::optional(QList{source(57, 100, kPowerStateAC)}));
    writeTree(dir.path(), {{"AC/online", "0"}, {"BAT0/capacity", "56"}});
    EXPECT_EQ(power.sources(), std::optional(QList{source(56, 100, kPowerStateBattery)}));
}

} // namespace
