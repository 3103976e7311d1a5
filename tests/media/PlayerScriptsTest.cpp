#include "media/PlayerScripts.h"
#include "media/MediaMath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrum {
namespace {

PlayerRequest request(PlayerRequest::Kind kind, const QString& player)
{
    PlayerRequest r;
    r.kind = kind;
    r.player = player;
    return r;
}

TEST(PlayerScriptsTest, PollTexts)
{
    EXPECT_EQ(PlayerScripts::render(request(PlayerRequest::Kind::poll, QStringLiteral("Spotify"))),
        QStringLiteral("with timeout of 3 seconds\n"
                       "    tell application \"Spotify\"\n"
                       "        if player state is stopped then return {}\n"
                       "        return {name of current track, artist of current track, (player state is playing), "
                       "duration of current track, player position, (id of current track) as text, artwork url of "
                       "current track}\n"
                       "    end tell\n"
                       "end timeout"));
    EXPECT_EQ(PlayerScripts::render(request(PlayerRequest::Kind::poll, QStringLiteral("Music"))),
        QStringLiteral("with timeout of 3 seconds\n"
                       "    tell application \"Music\"\n"
                       "        if player state is stopped then return {}\n"
                       "        return {name of current track, artist of current track, (player state is playing), "
                       "duration of current track, player position, (persistent ID of current track) as text, \"\"}\n"
                       "    end tell\n"
                       "end timeout"));
}

TEST(PlayerScriptsTest, CommandTexts)
{
    struct Case {
        PlayerCommand command;
        const char* text;
    };
    for (const Case& c : {Case{PlayerCommand::playPause, "playpause"}, Case{PlayerCommand::nextTrack, "next track"},
             Case{PlayerCommand::previousTrack, "previous track"}}) {
        for (const QString& player : {QStringLiteral("Music"), QStringLiteral("Spotify")}) {
            PlayerRequest r = request(PlayerRequest::Kind::command, player);
            r.command = c.command;
            EXPECT_EQ(PlayerScripts::render(r),
                QStringLiteral("with timeout of 3 seconds\ntell application \"") + player + QStringLiteral("\"\n")
                    + QLatin1String(c.text) + QStringLiteral("\nend tell\nend timeout"));
            EXPECT_EQ(PlayerScripts::command(QLatin1String(c.text)), c.command);
        }
    }
    for (const char* other : {"stop", "", "Playpause", "playpause ", "next"})
        EXPECT_EQ(PlayerScripts::command(QLatin1String(other)), std::nullopt) << other;
}

TEST(PlayerScriptsTest, SeekTexts)
{
    PlayerRequest music = request(PlayerRequest::Kind::seek, QStringLiteral("Music"));
    music.trackID = QStringLiteral("123");
    music.target = 83.5;
    EXPECT_EQ(PlayerScripts::render(music),
        QStringLiteral("with timeout of 3 seconds\n"
                       "tell application \"Music\"\n"
                       "if ((persistent ID of current track) as text) is \"123\" then\n"
                       "set player position to 83.500\n"
                       "end if\n"
                       "end tell\n"
                       "end timeout"));
    PlayerRequest spotify = request(PlayerRequest::Kind::seek, QStringLiteral("Spotify"));
    spotify.trackID = QStringLiteral("spotify:track:a\"b");
    spotify.target = 0.0;
    EXPECT_EQ(PlayerScripts::render(spotify),
        QStringLiteral("with timeout of 3 seconds\n"
                       "tell application \"Spotify\"\n"
                       "if ((id of current track) as text) is \"spotify:track:a\\\"b\" then\n"
                       "set player position to 0.000\n"
                       "end if\n"
                       "end tell\n"
                       "end timeout"));
}

TEST(PlayerScriptsTest, ArtworkText)
{
    PlayerRequest r = request(PlayerRequest::Kind::artwork, QStringLiteral("Music"));
    r.trackID = QStringLiteral("123");
    EXPECT_EQ(PlayerScripts::render(r),
        QStringLiteral("with timeout of 3 seconds\n"
                       "    tell application \"Music\"\n"
                       "        if not (exists current track) then return \"\"\n"
                       "        if (persistent ID of current track as text) is not \"123\" then return \"\"\n"
                       "        if (count of artworks of current track) is 0 then return \"\"\n"
                       "        return raw data of artwork 1 of current track\n"
                       "    end tell\n"
                       "end timeout"));
}

TEST(MediaMathTest, Timestamp)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{125, "2:05"}, Case{0, "0:00"}, Case{59.9, "0:59"}, Case{3600, "60:00"}, Case{-3, "0:00"},
             Case{nan, "0:00"}, Case{inf, "0:00"}, Case{1e9, "1440000:00"}})
        EXPECT_EQ(MediaMath::timestamp(c.seconds), QLatin1String(c.text)) << c.seconds;
}

TEST(MediaMathTest, Literal)
{
    struct Case {
        QString text;
        QString literal;
    };
    for (const Case& c :
        {Case{QString(), QStringLiteral("\"\"")}, Case{QStringLiteral("a\"b\\c"), QStringLiteral("\"a\\\"b\\\\c\"")},
            Case{QStringLiteral("x\ny\rz"), QStringLiteral("\"x\\ny\\rz\"")},
            // The backslash is escaped first: an escaped quote is not escaped again.
            Case{QStringLiteral("\\\""), QStringLiteral("\"\\\\\\\"\"")}})
        EXPECT_EQ(MediaMath::literal(c.text), c.literal) << c.text.toStdString();
}

} // namespace
} // namespace kestrum
