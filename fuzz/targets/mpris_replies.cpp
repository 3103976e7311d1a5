// SPDX-License-Identifier: GPL-3.0-or-later
// A player's answer to Properties.GetAll, as the poll reads it.

#include "DBusLoopback.h"

#include "platform/linux/MprisPlayers.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const bool spotify = in.byte() & 1;
    // Mostly a dictionary, as players answer; sometimes anything else.
    const QVariant properties = (in.byte() & 7) ? QVariant(fuzz::anyDictionary(in)) : fuzz::anyValue(in);
    const auto received = fuzz::roundTrip({properties});
    if (!received || received->isEmpty())
        return 0;
    // No bus: only the reading of replies is used. One instance, as it remembers tracks.
    static MprisPlayers players(QDBusConnection(QStringLiteral("kestrum-fuzz-no-bus")));
    players.pollReplyOf(QStringLiteral("org.mpris.MediaPlayer2.fuzz"),
        spotify ? QStringLiteral("Spotify") : QStringLiteral("Music"), received->first());
    return 0;
}
