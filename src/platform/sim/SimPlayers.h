// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Players.h"

#include <QMap>

#include <mutex>
#include <vector>

namespace kestrum {

// Players a test scripts: which are running, what each answers per kind of request, and the
// ordered log of every request made.
class SimPlayers final : public Players {
public:
    QSet<QString> running() const override;
    PlayerReply run(const PlayerRequest& request) override;

    void setRunning(const QSet<QString>& ids);
    // The answer to every request of that kind to that player ("Spotify", "Music"). Without one, a
    // poll finds the player stopped and every other request gives no result.
    void setReply(const QString& player, PlayerRequest::Kind kind, const PlayerReply& reply);
    std::vector<PlayerRequest> log() const;
    void clearLog();

    // A poll answer in the player's own units (Spotify: duration in milliseconds).
    static PlayerReply reading(const QString& title, const QString& artist, bool playing, double duration,
        double position, const QString& trackID, const std::optional<QString>& artworkURL = QString());

private:
    mutable std::mutex m_mutex;
    QSet<QString> m_running;
    QMap<QPair<QString, int>, PlayerReply> m_replies;
    std::vector<PlayerRequest> m_log;
};

} // namespace kestrum
