// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PlayerScripts.h"
#include "media/MediaMath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrum {
namespace {

TEST(PlayerScriptsTest, CommandTexts)
{
    struct Case {
        PlayerCommand command;
        const char* text;
    };
    for (const Case& c : {Case{PlayerCommand::playPause, "playpause"}, Case{PlayerCommand::nextTrack, "next track"},
             Case{PlayerCommand::previousTrack, "previous track"}}) {
        EXPECT_EQ(PlayerScripts::commandText(c.command), QLatin1String(c.text));
        EXPECT_EQ(PlayerScripts::command(QLatin1String(c.text)), c.command);
    }
    for (const char* other : {"stop", "", "Playpause", "playpause ", "next"})
        EXPECT_EQ(PlayerScripts::command(QLatin1String(other)), std::nullopt) << other;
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
