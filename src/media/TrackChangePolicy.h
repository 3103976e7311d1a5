// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSnapshot.h"

#include <optional>

namespace kestrum {

// Decides whether a new player reading is a change of song worth announcing. Starting the
// program, pausing, seeking, resuming and a player that is briefly gone announce nothing.
struct TrackChangePolicy {
    // Track key of the last reading that had a track identifier.
    std::optional<QString> previous;

    // The new track key when the reading is a different track than the last one and is
    // playing; nothing otherwise. Every reading with a track identifier is remembered, so a
    // track first seen paused is not announced when it starts to play.
    std::optional<QString> changed(const std::optional<MediaSnapshot>& snapshot);
};

} // namespace kestrum
