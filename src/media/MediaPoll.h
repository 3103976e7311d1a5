// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSnapshot.h"
#include "platform/Clock.h"
#include "platform/Players.h"

#include <QList>

#include <array>
#include <optional>

namespace kestrum {

// One supported player: its identifier in the running set and the name that the texts show.
struct PlayerEntry {
    QString id;
    QString name;
    bool operator==(const PlayerEntry&) const = default;
};

// In this order; a later player wins a tie only while it is playing.
inline const std::array<PlayerEntry, 2> kPlayerTable
    = {PlayerEntry{kSpotifyId, kSpotifyPlayerName}, PlayerEntry{kMusicId, kMusicPlayerName}};

// What one poll of the running players found.
struct PollOutcome {
    std::optional<MediaSnapshot> choice;
    // Some player reported an error.
    bool failed = false;
    // Some player refused the request as not permitted.
    bool denied = false;
};

// The published media fields that an applied poll sets, apart from the position.
struct MediaTexts {
    QString song;
    QString artist;
    QString app;
    bool playing = false;
    QString status;
    bool operator==(const MediaTexts&) const = default;
};

namespace MediaPoll {

// The players of the table that are in the running set, in table order.
QList<PlayerEntry> kept(const QSet<QString>& running);
// A poll answer as a reading of the named player taken at `now`; none unless it is a list of
// exactly seven items.
std::optional<MediaSnapshot> read(const PlayerReply& reply, const QString& player, const QDateTime& now);
// Asks each kept player in turn and chooses one reading. Runs on the media queue.
PollOutcome run(Players& players, const QList<PlayerEntry>& kept, const Clock& clock);
// The fields for an applied outcome.
MediaTexts texts(const PollOutcome& outcome);

} // namespace MediaPoll

} // namespace kestrum
