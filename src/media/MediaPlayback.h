// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSnapshot.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Players.h"
#include "platform/SerialQueue.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kestrum {

class ArtworkStore;
struct PollOutcome;

// The connection to the music players: polls them on the media queue into its media fields and
// sends them commands. At most one poll is in flight; a poll started before the last seek or
// switch is dropped when it answers.
class MediaPlayback : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(std::optional<MediaSnapshot> media READ media WRITE setMedia NOTIFY mediaChanged)
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(QString song READ song WRITE setSong NOTIFY songChanged)
    Q_PROPERTY(QString artist READ artist WRITE setArtist NOTIFY artistChanged)
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)

public:
    MediaPlayback(Defaults& defaults, Players& players, const Clock& clock, SerialQueue& queue, ArtworkStore& artwork);

    // Starts one poll unless the connection is switched off or a poll is in flight.
    void refresh();
    // Sends "playpause", "next track" or "previous track" to the current player; any other text
    // does nothing.
    void action(const QString& action);
    // Moves the current track to a position in seconds, showing it at once.
    void seek(double seconds);
    // Drops the answer of the poll in flight.
    void supersede() { ++m_generation; }
    // Sets enabled from the stored value, false when there is none.
    void restore();
    // Moves the song's position on to now.
    void updatePosition();

    // A poll is in flight.
    bool busy() const { return m_busy; }
    // Counts what made earlier polls stale.
    qint64 generation() const { return m_generation; }

    // Player polling is on. Every assignment stores it under "mediaEnabled" and drops the poll in
    // flight; on, it polls at once, off, it clears the media fields.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const QString& status() const { return m_status; }
    void setStatus(const QString& value);
    // What the last poll chose; none without a player.
    const std::optional<MediaSnapshot>& media() const { return m_media; }
    void setMedia(const std::optional<MediaSnapshot>& value);
    // The position of the song in seconds, as the heartbeat and the seek last set it.
    double position() const { return m_position; }
    void setPosition(double value);
    const QString& song() const { return m_song; }
    void setSong(const QString& value);
    const QString& artist() const { return m_artist; }
    void setArtist(const QString& value);
    // The player the song comes from; empty without one.
    const QString& app() const { return m_app; }
    void setApp(const QString& value);
    bool playing() const { return m_playing; }
    void setPlaying(bool value);

Q_SIGNALS:
    void enabledChanged();
    void statusChanged();
    void mediaChanged();
    void positionChanged();
    void songChanged();
    void artistChanged();
    void appChanged();
    void playingChanged();
    // A text for the panel's status line.
    void message(const QString& text);

private:
    void apply(qint64 generation, const PollOutcome& outcome);
    void run(const PlayerRequest& request);

    Defaults& m_defaults;
    Players& m_players;
    const Clock& m_clock;
    SerialQueue& m_queue;
    ArtworkStore& m_artwork;
    bool m_busy = false;
    qint64 m_generation = 0;
    bool m_enabled = false;
    QString m_status = QStringLiteral("Music oder Spotify verbinden, um die Wiedergabe zu steuern.");
    std::optional<MediaSnapshot> m_media;
    double m_position = 0.0;
    QString m_song = QStringLiteral("Noch keine Wiedergabe");
    QString m_artist = QStringLiteral("Apple Music & Spotify verbinden");
    QString m_app;
    bool m_playing = false;
};

} // namespace kestrum
