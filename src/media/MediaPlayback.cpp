// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaPlayback.h"

#include "media/ArtworkStore.h"
#include "media/MediaPoll.h"
#include "media/PlayerScripts.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

const QString kEnabledKey = QStringLiteral("mediaEnabled");

} // namespace

MediaPlayback::MediaPlayback(
    Defaults& defaults, Players& players, const Clock& clock, SerialQueue& queue, ArtworkStore& artwork)
    : m_defaults(defaults)
    , m_players(players)
    , m_clock(clock)
    , m_queue(queue)
    , m_artwork(artwork)
{
}

void MediaPlayback::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_defaults.setBool(kEnabledKey, enabled);
    supersede();
    Q_EMIT enabledChanged();
    if (enabled) {
        refresh();
        return;
    }
    m_artwork.update(std::nullopt);
    setMedia(std::nullopt);
    setApp(QString());
    setPlaying(false);
    setPosition(0.0);
    setSong(QStringLiteral("Noch keine Wiedergabe"));
    setArtist(QStringLiteral("Apple Music & Spotify verbinden"));
    setStatus(QStringLiteral("Musikverbindung ausgeschaltet."));
}

void MediaPlayback::restore()
{
    setEnabled(m_defaults.boolValue(kEnabledKey));
}

void MediaPlayback::updatePosition()
{
    if (m_media)
        setPosition(m_media->elapsed(m_clock.now()));
}

void MediaPlayback::refresh()
{
    if (!m_enabled || m_busy)
        return;
    m_busy = true;
    const qint64 generation = m_generation;
    const QList<PlayerEntry> kept = MediaPoll::kept(m_players.running());
    QPointer<MediaPlayback> self(this);
    // With no player running the poll would ask nothing: its empty outcome needs no queue and
    // arrives on the main queue as it would from there.
    if (kept.isEmpty()) {
        onMainThread([self, generation] {
            if (self)
                self->apply(generation, PollOutcome{});
        });
        return;
    }
    Players& players = m_players;
    const Clock& clock = m_clock;
    m_queue.async([self, kept, generation, &players, &clock] {
        PollOutcome outcome = MediaPoll::run(players, kept, clock);
        onMainThread([self, generation, outcome = std::move(outcome)] {
            if (self)
                self->apply(generation, outcome);
        });
    });
}

void MediaPlayback::apply(qint64 generation, const PollOutcome& outcome)
{
    m_busy = false;
    if (!m_enabled || m_generation != generation)
        return;
    setMedia(outcome.choice);
    m_artwork.update(outcome.choice);
    const MediaTexts texts = MediaPoll::texts(outcome);
    setSong(texts.song);
    setArtist(texts.artist);
    setApp(texts.app);
    setPlaying(texts.playing);
    setPosition(outcome.choice ? outcome.choice->elapsed(m_clock.now()) : 0.0);
    setStatus(texts.status);
}

void MediaPlayback::action(const QString& action)
{
    if (!m_enabled)
        return;
    const std::optional<PlayerCommand> command = PlayerScripts::command(action);
    if (!command)
        return;
    const QString& app = m_app;
    if (app != kSpotifyPlayerName && app != kMusicPlayerName)
        return;
    PlayerRequest request;
    request.kind = PlayerRequest::Kind::command;
    request.player = app;
    request.command = *command;
    run(request);
}

void MediaPlayback::seek(double seconds)
{
    if (!m_enabled || !m_media)
        return;
    MediaSnapshot copy = *m_media;
    if (!(copy.duration > 0.0) || copy.trackID.isEmpty())
        return;
    const double target = std::isfinite(seconds) ? std::clamp(seconds, 0.0, copy.duration) : 0.0;
    PlayerRequest request;
    request.kind = PlayerRequest::Kind::seek;
    request.player = copy.app;
    request.trackID = copy.trackID;
    request.target = target;
    ++m_generation;
    copy.position = target;
    copy.receivedAt = m_clock.now();
    setMedia(copy);
    setPosition(target);
    run(request);
}

void MediaPlayback::run(const PlayerRequest& request)
{
    QPointer<MediaPlayback> self(this);
    Players& players = m_players;
    m_queue.async([self, request, &players] {
        const bool failed = players.run(request).outcome == PlayerReply::Outcome::error;
        onMainThread([self, failed] {
            if (!self)
                return;
            if (failed)
                Q_EMIT self->message(QStringLiteral("Musiksteuerung nicht möglich. Automation-Freigabe prüfen."));
            self->refresh();
        });
    });
}

// Published fields: every assignment notifies.

void MediaPlayback::setStatus(const QString& value)
{
    m_status = value;
    Q_EMIT statusChanged();
}

void MediaPlayback::setMedia(const std::optional<MediaSnapshot>& value)
{
    m_media = value;
    Q_EMIT mediaChanged();
}

void MediaPlayback::setPosition(double value)
{
    m_position = value;
    Q_EMIT positionChanged();
}

void MediaPlayback::setSong(const QString& value)
{
    m_song = value;
    Q_EMIT songChanged();
}

void MediaPlayback::setArtist(const QString& value)
{
    m_artist = value;
    Q_EMIT artistChanged();
}

void MediaPlayback::setApp(const QString& value)
{
    m_app = value;
    Q_EMIT appChanged();
}

void MediaPlayback::setPlaying(bool value)
{
    m_playing = value;
    Q_EMIT playingChanged();
}

} // namespace kestrum
