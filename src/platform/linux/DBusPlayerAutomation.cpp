// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DBusPlayerAutomation.h"

#include "platform/linux/MprisNames.h"

namespace kestrum {
namespace {

// The first listing of the bus's names, at start.
constexpr int kTimeoutMs = 1000;
constexpr int kUnavailable = -1;

} // namespace

QSet<QString> DBusPlayerAutomation::playersAmong(const QStringList& busNames)
{
    QSet<QString> players;
    for (const QString& id : {kSpotifyId, kMusicId})
        if (!mpris::busNameFor(id, busNames).isEmpty())
            players.insert(id);
    return players;
}

DBusPlayerAutomation::DBusPlayerAutomation(QDBusConnection bus)
    : m_connected(bus.isConnected())
    , m_names(std::move(bus), kTimeoutMs)
{
}

QSet<QString> DBusPlayerAutomation::runningPlayers()
{
    return playersAmong(m_names.names());
}

int DBusPlayerAutomation::probe(const QString& playerId)
{
    if (!m_connected)
        return kUnavailable;
    if (playersAmong(m_names.names()).contains(playerId))
        return automation::kAllowed;
    // Without the first listing a player that was already running is unknown.
    const QString error = m_names.listError();
    if (error.isEmpty())
        return automation::kProcessNotFound;
    return error == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ? automation::kNotPermitted
                                                                            : kUnavailable;
}

} // namespace kestrum
