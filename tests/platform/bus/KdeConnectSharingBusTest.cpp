// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/KdeConnectSharing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace kestrum {
void PrintTo(const ShareResult& r, std::ostream* os)
{
    *os << (r.done ? "done" : "failed: ") << r.description.toStdString();
}
} // namespace kestrum

using namespace kestrum;

namespace {

const QString kService = QStringLiteral("org.kde.kdeconnect");
const QString kPhone = QStringLiteral("phone=reachable,paired,share");

bool onBus()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value();
}

class KdeConnectSharingBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_TRUE(QTest::qWaitFor([] { return !onBus(); }, 10000)) << "a daemon is left from before";
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(QStringLiteral("calls.log"));
        first = file(QStringLiteral("holiday photo.jpg"));
        second = file(QStringLiteral("notes #2.txt"));
    }
    void TearDown() override
    {
        if (fake.state() != QProcess::NotRunning) {
            fake.terminate();
            fake.waitForFinished(10000);
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return !onBus(); }, 10000));
    }

    QUrl file(const QString& name) const
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QUrl::fromLocalFile(f.fileName());
    }

    // Starts the stand-in daemon with these arguments and waits until its name is on the bus.
    void startFake(const QStringList& devices, const QStringList& more = {})
    {
        QStringList args{QStringLiteral("--log"), log};
        for (const QString& device : devices)
            args << QStringLiteral("--device") << device;
        fake.setProcessChannelMode(QProcess::ForwardedChannels);
        fake.start(QStringLiteral(KESTRUM_FAKE_KDECONNECT), args + more);
        ASSERT_TRUE(fake.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return onBus() || fake.state() == QProcess::NotRunning; }, 10000));
        ASSERT_TRUE(onBus()) << "the stand-in daemon did not come up";
    }

    // The shareUrl calls the daemon got: device id and URL.
    std::vector<std::pair<QString, QUrl>> calls() const
    {
        std::vector<std::pair<QString, QUrl>> out;
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QString text = QString::fromUtf8(line);
            out.emplace_back(text.section(QLatin1Char(' '), 0, 0), QUrl(text.section(QLatin1Char(' '), 1)));
        }
        return out;
    }

    // Shares and waits until it ended and every reply is in, so a second completion would show.
    static std::vector<ShareResult> share(KdeConnectSharing& sharing, const QList<QUrl>& urls, int deadlineMs = 30000)
    {
        // Shared, so a completion after a missed deadline has somewhere to go.
        auto results = std::make_shared<std::vector<ShareResult>>();
        sharing.share(urls, [results](ShareResult result) { results->push_back(result); });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !results->empty() && sharing.findChildren<QDBusPendingCallWatcher*>().isEmpty(); },
            deadlineMs));
        return *results;
    }

    QTemporaryDir dir;
    QString log;
    QProcess fake;
    QUrl first;
    QUrl second;
};

TEST_F(KdeConnectSharingBusTest, WithoutTheDaemonNothingIsAvailable)
{
    KdeConnectSharing sharing;
    EXPECT_FALSE(sharing.available({first}));
    const auto results = share(sharing, {first});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].done);
    EXPECT_FALSE(results[0].description.isEmpty());
}

struct AvailabilityCase {
    const char* name;
    QStringList devices;
    bool available;
};

class KdeConnectAvailabilityTest : public KdeConnectSharingBusTest,
                                   public ::testing::WithParamInterface<AvailabilityCase> { };

TEST_P(KdeConnectAvailabilityTest, NeedsAReachablePairedDeviceThatShares)
{
    startFake(GetParam().devices);
    KdeConnectSharing sharing;
    EXPECT_EQ(sharing.available({first, second}), GetParam().available);
    // Only local files can be handed over.
    EXPECT_FALSE(sharing.available({QUrl(QStringLiteral("https://example.org/a.txt"))}));
    EXPECT_FALSE(sharing.available({}));
}

INSTANTIATE_TEST_SUITE_P(Devices, KdeConnectAvailabilityTest,
    ::testing::Values(AvailabilityCase{"NoDevice", {}, false},
        AvailabilityCase{"Unreachable", {QStringLiteral("phone=paired,share")}, false},
        AvailabilityCase{"Unpaired", {QStringLiteral("phone=reachable,share")}, false},
        AvailabilityCase{"WithoutSharePlugin", {QStringLiteral("phone=reachable,paired")}, false},
        AvailabilityCase{"Ready", {kPhone}, true},
        AvailabilityCase{"SecondDeviceShares", {QStringLiteral("tablet=reachable,paired"), kPhone}, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(KdeConnectSharingBusTest, SharesEveryFileInOrderToTheDeviceThatShares)
{
    startFake({QStringLiteral("tablet=reachable,paired"), QStringLiteral("watch=paired,share"), kPhone});
    KdeConnectSharing sharing;
    ASSERT_TRUE(sharing.available({first, second}));
    const auto results = share(sharing, {first, second});
    EXPECT_EQ(results, std::vector{ShareResult::succeeded()});
    const std::vector<std::pair<QString, QUrl>> expected{
        {QStringLiteral("phone"), first}, {QStringLiteral("phone"), second}};
    EXPECT_EQ(calls(), expected);
}

TEST_F(KdeConnectSharingBusTest, AnErrorFailsTheShareOnce)
{
    startFake({kPhone}, {QStringLiteral("--fail"), second.toString()});
    KdeConnectSharing sharing;
    const auto results = share(sharing, {first, second});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].done);
    EXPECT_EQ(results[0].description, QStringLiteral("Das Gerät lehnt die Datei ab."));
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(KdeConnectSharingBusTest, TheDaemonLeavingMidShareEndsItOnce)
{
    const QUrl third = file(QStringLiteral("third.pdf"));
    startFake({kPhone}, {QStringLiteral("--vanish"), second.toString()});
    KdeConnectSharing sharing;
    const auto results = share(sharing, {first, second, third});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].done);
    EXPECT_FALSE(results[0].description.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return fake.state() == QProcess::NotRunning; }, 10000));
    // The first file was taken before it left.
    ASSERT_FALSE(calls().empty());
    EXPECT_EQ(calls().front(), std::pair(QStringLiteral("phone"), first));
}

TEST_F(KdeConnectSharingBusTest, ADaemonThatNeverAnswersFailsTheShareAfterTheCallTimeout)
{
    startFake({kPhone}, {QStringLiteral("--hang"), second.toString()});
    KdeConnectSharing sharing;
    // Far longer than the call timeout, far shorter than D-Bus's own default of 25 s.
    const auto results = share(sharing, {first, second}, 10 * KdeConnectSharing::kCallTimeoutMs);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].done);
    EXPECT_FALSE(results[0].description.isEmpty());
    EXPECT_EQ(calls().size(), 2u);
}

} // namespace
