// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlayerAutomation.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace kestrum {

// The names of the two players in requests and texts; the running set reports kSpotifyId and
// kMusicId.
inline const QString kSpotifyPlayerName = QStringLiteral("Spotify");
inline const QString kMusicPlayerName = QStringLiteral("Music");

enum class PlayerCommand { playPause, nextTrack, previousTrack };

// One request to one player. Every kind is carried out by every backend: there is no request a
// backend can decline as unknown.
struct PlayerRequest {
    enum class Kind { poll, command, seek, artwork };
    Kind kind = Kind::poll;
    // "Spotify" or "Music".
    QString player;
    PlayerCommand command = PlayerCommand::playPause;
    // seek and artwork: only while the player is still on this track.
    QString trackID;
    // seek: the position in seconds, within the track.
    double target = 0.0;

    bool operator==(const PlayerRequest&) const = default;
};

// One item of a list result, read the three ways a player's answer can be read; a reading that
// does not apply is empty.
struct PlayerItem {
    std::optional<QString> text;
    std::optional<bool> boolean;
    std::optional<double> number;

    bool operator==(const PlayerItem&) const = default;
};

struct PlayerReply {
    enum class Outcome {
        // The player answered; `items` for a poll, `data` for an artwork request.
        result,
        // No result at all; also a player that is no longer there.
        noResult,
        // The player reported an error.
        error,
    };
    Outcome outcome = Outcome::noResult;
    // With an error: its number when it has one; automation::kNotPermitted: refused.
    std::optional<int> errorNumber;
    QList<PlayerItem> items;
    QByteArray data;

    static PlayerReply list(QList<PlayerItem> items)
    {
        PlayerReply r;
        r.outcome = Outcome::result;
        r.items = std::move(items);
        return r;
    }
    static PlayerReply bytes(QByteArray data)
    {
        PlayerReply r;
        r.outcome = Outcome::result;
        r.data = std::move(data);
        return r;
    }
    static PlayerReply failure(std::optional<int> number = std::nullopt)
    {
        PlayerReply r;
        r.outcome = Outcome::error;
        r.errorNumber = number;
        return r;
    }
    static PlayerReply none() { return {}; }
};

// Error numbers a backend reports.
namespace playererror {
inline constexpr int kNotPermitted = -1743;
inline constexpr int kTimedOut = -1712;
inline constexpr int kNotRunning = -600;
inline constexpr int kNotUnderstood = -1708;
} // namespace playererror

// Largest cover a player may hand over, in bytes.
inline constexpr qint64 kPlayerArtworkLimit = 10'000'000;
// Longest text taken from a player (title, artist, track id, address), in UTF-16 units; the rest
// is cut where the text is read, so nothing downstream lays out or compares more.
inline constexpr qsizetype kPlayerTextLimit = 1024;

// The music players on this machine. Player answers are outside input.
class Players {
public:
    virtual ~Players() = default;
    // The identifiers of the players running now (kSpotifyId, kMusicId). Main thread;
    // answers at once.
    virtual QSet<QString> running() const = 0;
    // Carries out one request and waits for the answer, at most 3 s in all; never starts a player.
    // Called on a worker queue; safe to call from several threads.
    //  poll: the empty list while stopped or without a track, else seven items: title, artist,
    //        playing, duration (Spotify in milliseconds, Music in seconds), position in seconds,
    //        track id, artwork address (Music: the empty text).
    //  command, seek: no result; seek does nothing when the player moved to another track.
    //  artwork: the raw bytes of the current track's cover (at most kPlayerArtworkLimit), empty
    //        when the player is on another track or has none.
    virtual PlayerReply run(const PlayerRequest& request) = 0;
};

} // namespace kestrum
