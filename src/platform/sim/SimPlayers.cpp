// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimPlayers.h"

namespace kestrum {

QSet<QString> SimPlayers::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

PlayerReply SimPlayers::run(const PlayerRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_log.push_back(request);
    const auto found = m_replies.constFind({request.player, int(request.kind)});
    if (found != m_replies.constEnd())
        return *found;
    return request.kind == PlayerRequest::Kind::poll ? PlayerReply::list({}) : PlayerReply::none();
}

void SimPlayers::setRunning(const QSet<QString>& ids)
{
    std::lock_guard lock(m_mutex);
    m_running = ids;
}

void SimPlayers::setReply(const QString& player, PlayerRequest::Kind kind, const PlayerReply& reply)
{
    std::lock_guard lock(m_mutex);
    m_replies.insert({player, int(kind)}, reply);
}

std::vector<PlayerRequest> SimPlayers::log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

void SimPlayers::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

PlayerReply SimPlayers::reading(const QString& title, const QString& artist, bool playing, double duration,
    double position, const QString& trackID, const std::optional<QString>& artworkURL)
{
    return PlayerReply::list({
        {title, std::nullopt, std::nullopt},
        {artist, std::nullopt, std::nullopt},
        {std::nullopt, playing, std::nullopt},
        {std::nullopt, std::nullopt, duration},
        {std::nullopt, std::nullopt, position},
        {trackID, std::nullopt, std::nullopt},
        {artworkURL, std::nullopt, std::nullopt},
    });
}

} // namespace kestrum
