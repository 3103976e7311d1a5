// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaPoll.h"

#include <algorithm>
#include <cmath>

namespace kestrum::MediaPoll {

QList<PlayerEntry> kept(const QSet<QString>& running)
{
    QList<PlayerEntry> out;
    for (const PlayerEntry& entry : kPlayerTable)
        if (running.contains(entry.id))
            out.append(entry);
    return out;
}

std::optional<MediaSnapshot> read(const PlayerReply& reply, const QString& player, const QDateTime& now)
{
    if (reply.outcome != PlayerReply::Outcome::result || reply.items.size() != 7)
        return std::nullopt;
    const QList<PlayerItem>& items = reply.items;
    MediaSnapshot s;
    s.title = items[0].text.value_or(QStringLiteral("Unbekannter Titel"));
    s.artist = items[1].text.value_or(QString());
    s.app = player;
    s.playing = items[2].boolean.value_or(false);
    double duration = items[3].number.value_or(0.0);
    if (!std::isfinite(duration))
        duration = 0.0;
    else if (player == kSpotifyPlayerName)
        duration /= 1000.0;
    s.duration = std::max(duration, 0.0);
    const double position = items[4].number.value_or(0.0);
    s.position = std::isfinite(position) && s.duration > 0.0 ? std::clamp(position, 0.0, s.duration) : 0.0;
    s.trackID = items[5].text.value_or(QString());
    s.artworkURL = items[6].text;
    s.receivedAt = now;
    return s;
}

PollOutcome run(Players& players, const QList<PlayerEntry>& kept, const Clock& clock)
{
    PollOutcome outcome;
    for (const PlayerEntry& entry : kept) {
        PlayerRequest request;
        request.kind = PlayerRequest::Kind::poll;
        request.player = entry.name;
        const PlayerReply reply = players.run(request);
        if (reply.outcome == PlayerReply::Outcome::error) {
            outcome.failed = true;
            if (!outcome.denied && reply.errorNumber == automation::kNotPermitted)
                outcome.denied = true;
            continue;
        }
        std::optional<MediaSnapshot> snapshot = read(reply, entry.name, clock.now());
        if (snapshot && (!outcome.choice || snapshot->playing))
            outcome.choice = std::move(snapshot);
    }
    return outcome;
}

MediaTexts texts(const PollOutcome& outcome)
{
    if (const auto& s = outcome.choice)
        return {s->title, s->artist, s->app, s->playing,
            s->app + (s->playing ? QStringLiteral(" · Wiedergabe") : QStringLiteral(" · Pausiert"))};
    if (outcome.denied)
        return {QStringLiteral("Keine Wiedergabe"), QStringLiteral("Automation in Einstellungen erlauben"), QString(),
            false, QStringLiteral("Automation wurde nicht erlaubt. Freigabe in den Systemeinstellungen prüfen.")};
    if (outcome.failed)
        return {QStringLiteral("Keine Wiedergabe"), QStringLiteral("Apple Music oder Spotify starten"), QString(),
            false, QStringLiteral("Player antwortet nicht. Erneut versuchen oder die App öffnen.")};
    return {QStringLiteral("Keine Wiedergabe"), QStringLiteral("Apple Music oder Spotify starten"), QString(), false,
        QStringLiteral("Warte auf einen Titel in Music oder Spotify.")};
}

} // namespace kestrum::MediaPoll
