// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DBusPlayerAutomation.h"
#include "platform/linux/DesktopSettingsLinks.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(DesktopSettingsLinks, PanelOfEachAnchorPerDesktop)
{
    struct Case {
        const char* anchor;
        const char* desktop;
        QStringList command;
    };
    const Case cases[] = {
        {"Privacy_Accessibility", "GNOME", {"gnome-control-center", "universal-access"}},
        {"Privacy_Accessibility", "ubuntu:GNOME", {"gnome-control-center", "universal-access"}},
        {"Privacy_Accessibility", "KDE", {"kcmshell5", "kcm_access"}},
        {"Privacy_Accessibility", "XFCE", {}},
        {"Privacy_Accessibility", "", {}},
        {"Privacy_Camera", "GNOME", {"gnome-control-center", "camera"}},
        {"Privacy_Camera", "KDE", {}},
        {"Privacy_LocationServices", "GNOME-Classic:GNOME", {"gnome-control-center", "location"}},
        {"Privacy_ScreenCapture", "GNOME", {}},
        {"Privacy_Automation", "KDE", {}},
        {"Privacy_Unknown", "GNOME", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            DesktopSettingsLinks::commandFor(QString::fromUtf8(c.anchor), QString::fromUtf8(c.desktop)), c.command)
            << c.anchor << " on " << c.desktop;
}

TEST(DesktopSettingsLinks, OpensOnlySettingsLinks)
{
    DesktopSettingsLinks links;
    EXPECT_FALSE(links.open(QUrl(QStringLiteral("https://example.org/?Privacy_Accessibility"))));
    EXPECT_FALSE(links.open(QUrl(QStringLiteral("file:///bin/sh"))));
}

TEST(DBusPlayerAutomation, PlayersAmongBusNames)
{
    const std::pair<QStringList, QSet<QString>> cases[] = {
        {{"org.mpris.MediaPlayer2.spotify"}, {kSpotifyId}},
        {{"org.mpris.MediaPlayer2.spotify.instance4711"}, {kSpotifyId}},
        {{"org.mpris.MediaPlayer2.rhythmbox", ":1.42"}, {kMusicId}},
        {{"org.mpris.MediaPlayer2.elisa.instance2", "org.mpris.MediaPlayer2.spotify"}, {kSpotifyId, kMusicId}},
        {{"org.mpris.MediaPlayer2.firefox.instance_1_88", "org.mpris.MediaPlayer2.playerctld"}, {}},
        {{"org.mpris.MediaPlayer2.spotifyd", "org.example.spotify", "org.mpris.MediaPlayer2"}, {}},
    };
    for (const auto& [names, players] : cases)
        EXPECT_EQ(DBusPlayerAutomation::playersAmong(names), players) << names.join(' ').toStdString();
}

} // namespace
} // namespace kestrum
