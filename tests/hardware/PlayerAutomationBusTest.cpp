#include "platform/linux/DBusPlayerAutomation.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// A player is running while its name has an owner on the session bus.
TEST(PlayerAutomationBus, RunningWhileTheNameIsOwned)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("player-owner"));
    ASSERT_TRUE(bus.isConnected());
    DBusPlayerAutomation automation;
    EXPECT_FALSE(automation.runningPlayers().contains(kMusicId));
    EXPECT_EQ(automation.probe(kMusicId), automation::kProcessNotFound);

    const QString name = QStringLiteral("org.mpris.MediaPlayer2.rhythmbox.instance7");
    ASSERT_TRUE(bus.registerService(name));
    EXPECT_EQ(automation.runningPlayers(), QSet<QString>{kMusicId});
    EXPECT_EQ(automation.probe(kMusicId), automation::kAllowed);
    EXPECT_EQ(automation.probe(kSpotifyId), automation::kProcessNotFound);

    ASSERT_TRUE(bus.unregisterService(name));
    EXPECT_EQ(automation.probe(kMusicId), automation::kProcessNotFound);
    QDBusConnection::disconnectFromBus(QStringLiteral("player-owner"));
}

} // namespace
} // namespace kestrum
