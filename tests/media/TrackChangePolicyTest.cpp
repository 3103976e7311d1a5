// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/TrackChangePolicy.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

std::optional<MediaSnapshot> reading(const char* app, const char* track, bool playing, double position = 0.0)
{
    MediaSnapshot s;
    s.title = QStringLiteral("Titel");
    s.artist = QStringLiteral("Band");
    s.app = QString::fromUtf8(app);
    s.trackID = QString::fromUtf8(track);
    s.playing = playing;
    s.duration = 120.0;
    s.position = position;
    return s;
}

// One policy fed one reading after the other, as the wing sees them.
TEST(TrackChangePolicyTest, AnnouncesOnlyRealChangesOfSong)
{
    struct Step {
        const char* what;
        std::optional<MediaSnapshot> snapshot;
        std::optional<QString> announced;
    };
    const Step steps[] = {
        {"the song playing at start-up", reading("Spotify", "a", true), std::nullopt},
        {"a seek in it", reading("Spotify", "a", true, 30.0), std::nullopt},
        {"a pause", reading("Spotify", "a", false, 30.0), std::nullopt},
        {"playing again", reading("Spotify", "a", true, 30.0), std::nullopt},
        {"the next song", reading("Spotify", "b", true), QStringLiteral("Spotify:b")},
        {"the player is gone", std::nullopt, std::nullopt},
        {"and back with the same song", reading("Spotify", "b", true), std::nullopt},
        {"the same identifier in the other player", reading("Music", "b", true), QStringLiteral("Music:b")},
        {"a new song first seen paused", reading("Music", "c", false), std::nullopt},
        {"that song starting to play", reading("Music", "c", true), std::nullopt},
        {"a reading without identifier", reading("Music", "", true), std::nullopt},
        {"the song before it again", reading("Music", "c", true), std::nullopt},
        {"a change while paused after all that", reading("Spotify", "d", false), std::nullopt},
        {"and the one after it, playing", reading("Spotify", "e", true), QStringLiteral("Spotify:e")},
    };
    TrackChangePolicy policy;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(policy.changed(step.snapshot), step.announced);
    }
}

TEST(TrackChangePolicyTest, ReadingsWithoutTrackLeaveTheLastKey)
{
    TrackChangePolicy policy;
    EXPECT_EQ(policy.changed(reading("Spotify", "a", true)), std::nullopt);
    EXPECT_EQ(policy.changed(reading("Spotify", "", true)), std::nullopt);
    EXPECT_EQ(policy.changed(std::nullopt), std::nullopt);
    EXPECT_EQ(policy.previous, QStringLiteral("Spotify:a"));
    // With the first key forgotten, a new song would count as the first one and stay silent.
    EXPECT_EQ(policy.changed(reading("Spotify", "b", true)), QStringLiteral("Spotify:b"));
}

} // namespace
} // namespace kestrum
