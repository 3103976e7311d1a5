// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaPlayback.h"

#include "media/ArtworkStore.h"
#include "media/MediaPoll.h"
#include "media/PlayerScripts.h"
#include "model/Model.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kestrum {

MediaPlayback::MediaPlayback(Model& model, Players& players, const Clock& clock, SerialQueue& queue)
    : m_model(model)
    , m_players(players)
    , m_clock(clock)
    , m_queue(queue)
{
}

void MediaPlayback::refresh()
{
    if (!m_model.mediaEnabled() || m_busy)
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
    Model& model = m_model;
    if (!model.mediaEnabled() || m_generation != generation)
        return;
    model.setMedia(outcome.choice);
    model.artwork().update(outcome.choice);
    const MediaTexts texts = MediaPoll::texts(outcome);
    model.setSong(texts.song);
    model.setArtist(texts.artist);
    model.setMediaApp(texts.app);
    model.setPlaying(texts.playing);
    model.setSongPosition(outcome.choice ? outcome.choice->elapsed(m_clock.now()) : 0.0);
    model.setMediaStatus(texts.status);
}

void MediaPlayback::action(const QString& action)
{
    if (!m_model.mediaEnabled())
        return;
    const std::optional<PlayerCommand> command = PlayerScripts::command(action);
    if (!command)
        return;
    const QString& app = m_model.mediaApp();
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
    if (!m_model.mediaEnabled() || !m_model.media())
        return;
    MediaSnapshot copy = *m_model.media();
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
    m_model.setMedia(copy);
    m_model.setSongPosition(target);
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
                self->m_model.setMessage(QStringLiteral("Musiksteuerung nicht möglich. Automation-Freigabe prüfen."));
            self->refresh();
        });
    });
}

} // namespace kestrum
