#include "core/Model.h"
#include "media/ArtworkStore.h"
#include "media/MediaPoll.h"
#include "media/PlayerScripts.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kestrum {

void Model::refreshMedia()
{
    if (!m_mediaEnabled || mediaBusy)
        return;
    mediaBusy = true;
    const qint64 generation = mediaGeneration;
    const QList<PlayerEntry> kept = MediaPoll::kept(m_platform.players.running());
    QPointer<Model> self(this);
    // With no player running the poll would ask nothing: its empty outcome needs no queue and
    // arrives on the main queue as it would from there.
    if (kept.isEmpty()) {
        onMainThread([self, generation] {
            if (self)
                self->applyMedia(generation, PollOutcome{});
        });
        return;
    }
    Players& players = m_platform.players;
    const Clock& clock = m_platform.clock;
    m_mediaQueue->async([self, kept, generation, &players, &clock] {
        PollOutcome outcome = MediaPoll::run(players, kept, clock);
        onMainThread([self, generation, outcome = std::move(outcome)] {
            if (self)
                self->applyMedia(generation, outcome);
        });
    });
}

void Model::applyMedia(qint64 generation, const PollOutcome& outcome)
{
    mediaBusy = false;
    if (!m_mediaEnabled || mediaGeneration != generation)
        return;
    setMedia(outcome.choice);
    m_artwork->update(outcome.choice);
    const MediaTexts texts = MediaPoll::texts(outcome);
    setSong(texts.song);
    setArtist(texts.artist);
    setMediaApp(texts.app);
    setPlaying(texts.playing);
    setSongPosition(outcome.choice ? outcome.choice->elapsed(m_platform.clock.now()) : 0.0);
    setMediaStatus(texts.status);
}

void Model::mediaAction(const QString& action)
{
    if (!m_mediaEnabled)
        return;
    const std::optional<PlayerCommand> command = PlayerScripts::command(action);
    if (!command)
        return;
    if (m_mediaApp != kSpotifyPlayerName && m_mediaApp != kMusicPlayerName)
        return;
    PlayerRequest request;
    request.kind = PlayerRequest::Kind::command;
    request.player = m_mediaApp;
    request.command = *command;
    runMediaCommand(request);
}

void Model::seek(double seconds)
{
    if (!m_mediaEnabled || !m_media)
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
    ++mediaGeneration;
    copy.position = target;
    copy.receivedAt = m_platform.clock.now();
    setMedia(copy);
    setSongPosition(target);
    runMediaCommand(request);
}

void Model::runMediaCommand(const PlayerRequest& request)
{
    QPointer<Model> self(this);
    Players& players = m_platform.players;
    m_mediaQueue->async([self, request, &players] {
        const bool failed = players.run(request).outcome == PlayerReply::Outcome::error;
        onMainThread([self, failed] {
            if (!self)
                return;
            if (failed)
                self->setMessage(QStringLiteral("Musiksteuerung nicht möglich. Automation-Freigabe prüfen."));
            self->refreshMedia();
        });
    });
}

} // namespace kestrum
