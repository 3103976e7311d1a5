// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/Players.h"
#include "platform/SerialQueue.h"

#include <QObject>
#include <QString>

namespace kestrum {

class Model;
struct PollOutcome;

// The connection to the music players: polls them on the media queue into the model's media
// fields and sends them commands. At most one poll is in flight; a poll started before the last
// seek or switch is dropped when it answers.
class MediaPlayback : public QObject {
    Q_OBJECT

public:
    MediaPlayback(Model& model, Players& players, const Clock& clock, SerialQueue& queue);

    // Starts one poll unless the connection is switched off or a poll is in flight.
    void refresh();
    // Sends "playpause", "next track" or "previous track" to the current player; any other text
    // does nothing.
    void action(const QString& action);
    // Moves the current track to a position in seconds, showing it at once.
    void seek(double seconds);
    // Drops the answer of the poll in flight.
    void supersede() { ++m_generation; }

    // A poll is in flight.
    bool busy() const { return m_busy; }
    // Counts what made earlier polls stale.
    qint64 generation() const { return m_generation; }

private:
    void apply(qint64 generation, const PollOutcome& outcome);
    void run(const PlayerRequest& request);

    Model& m_model;
    Players& m_players;
    const Clock& m_clock;
    SerialQueue& m_queue;
    bool m_busy = false;
    qint64 m_generation = 0;
};

} // namespace kestrum
