// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/MprisNames.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(MprisNamesTest, WhichBusNameStandsForWhichPlayer)
{
    const auto mpris = [](const char* rest) { return QStringLiteral("org.mpris.MediaPlayer2.") + QLatin1String(rest); };
    struct Case {
        const char* name;
        QStringList names;
        QString spotify;
        QString music;
    };
    for (const Case& c : {
             Case{"none", {QStringLiteral("org.freedesktop.Notifications")}, QString(), QString()},
             Case{"plain names", {mpris("spotify"), mpris("rhythmbox")}, mpris("spotify"), mpris("rhythmbox")},
             Case{"instance suffix", {mpris("spotify.instance4711")}, mpris("spotify.instance4711"), QString()},
             Case{"the plain name before an instance", {mpris("spotify.instance9"), mpris("spotify")}, mpris("spotify"),
                 QString()},
             Case{"list order, not bus order", {mpris("cantata"), mpris("elisa"), mpris("rhythmbox")}, QString(),
                 mpris("rhythmbox")},
             Case{"case of the name", {mpris("lollypop")}, QString(), mpris("lollypop")},
             Case{"never a browser, proxy or video player",
                 {mpris("firefox.instance_1_23"), mpris("chromium.instance42"), mpris("playerctld"), mpris("vlc"),
                     mpris("kdeconnect.mpris_000001"), mpris("plasma-browser-integration")},
                 QString(), QString()},
             Case{"lookalikes",
                 {mpris("spotifyd"), mpris("rhythmbox2"), QStringLiteral("org.mpris.spotify"),
                     QStringLiteral("com.example.org.mpris.MediaPlayer2.spotify")},
                 QString(), QString()},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mpris::busNameFor(kSpotifyId, c.names), c.spotify);
        EXPECT_EQ(mpris::busNameFor(kMusicId, c.names), c.music);
        EXPECT_EQ(mpris::busNameFor(QStringLiteral("org.example.Radio"), c.names), QString());
    }
}

} // namespace
} // namespace kestrum
