// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DBusPlayerAutomation.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// A player is running while its name has an owner on the session bus; both answers follow the
// bus's announcements of owners that come and go.
TEST(PlayerAutomationBus, RunningWhileTheNameIsOwned)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("player-owner"));
    ASSERT_TRUE(bus.isConnected());
    const QString spotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
    ASSERT_TRUE(bus.registerService(spotify)) << "a player running before the start";
    DBusPlayerAutomation automation;
    EXPECT_EQ(automation.runningPlayers(), QSet<QString>{kSpotifyId}) << "the first listing finds it";
    EXPECT_EQ(automation.probe(kMusicId), automation::kProcessNotFound);

    const QString name = QStringLiteral("org.mpris.MediaPlayer2.rhythmbox.instance7");
    ASSERT_TRUE(bus.registerService(name));
    EXPECT_TRUE(QTest::qWaitFor([&] { return automation.runningPlayers().contains(kMusicId); }, 5000));
    EXPECT_EQ(automation.probe(kMusicId), automation::kAllowed);

    ASSERT_TRUE(bus.unregisterService(spotify));
    ASSERT_TRUE(bus.unregisterService(name));
    EXPECT_TRUE(QTest::qWaitFor([&] { return automation.runningPlayers().isEmpty(); }, 5000));
    EXPECT_EQ(automation.probe(kMusicId), automation::kProcessNotFound);
    EXPECT_EQ(automation.probe(kSpotifyId), automation::kProcessNotFound);
    QDBusConnection::disconnectFromBus(QStringLiteral("player-owner"));
}

} // namespace
} // namespace kestrum
