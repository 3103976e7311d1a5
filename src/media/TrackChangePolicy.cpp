// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/TrackChangePolicy.h"

namespace kestrum {

std::optional<QString> TrackChangePolicy::changed(const std::optional<MediaSnapshot>& snapshot)
{
    if (!snapshot || snapshot->trackID.isEmpty())
        return std::nullopt;
    const QString key = snapshot->trackKey();
    const bool announce = previous && *previous != key && snapshot->playing;
    previous = key;
    if (announce)
        return key;
    return std::nullopt;
}

} // namespace kestrum
