// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Players.h"
#include "platform/linux/MprisBusNames.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <mutex>
#include <optional>

namespace kestrum {

// The players over MPRIS on the session bus. "Spotify" is org.mpris.MediaPlayer2.spotify (with or
// without an instance suffix); "Music" is the first running player of a fixed list of music
// players. Nothing a player answers is trusted: addresses, ids and sizes are checked here.
class MprisPlayers final : public QObject, public Players {
    Q_OBJECT

public:
    // `bus` tells which players run; requests go over a connection of their own to the bus at
    // `address` (empty: the session bus).
    explicit MprisPlayers(
        QDBusConnection bus = QDBusConnection::sessionBus(), QString address = {}, QObject* parent = nullptr);

    QSet<QString> running() const override;
    PlayerReply run(const PlayerRequest& request) override;

    ~MprisPlayers() override;

    static constexpr int kBudgetMs = 3000;
    // Largest message a player may send; anything a player needs to say fits well within it.
    static constexpr qint64 kMessageLimit = 4 * 1024 * 1024;

    // What a poll answers for the first argument of the Properties.GetAll reply of the player
    // at `service`.
    PlayerReply pollReplyOf(const QString& service, const QString& player, const QVariant& properties);

private:
    // What a player's last answer said of its track.
    struct Seen {
        QString raw;
        QString basis;
        QString identity;
    };

    // The connection the requests go over, with the message limit; opened again after a player
    // overstepped it.
    QDBusConnection callBus();
    // The current track's identity: the player's id, changed with the song where the player keeps
    // one id for every song or reuses one for another song. Empty without a track.
    QString trackIdentity(const QString& service, const QVariantMap& metadata);
    PlayerReply pollReply(const QString& service, const QString& player, const QVariantMap& properties);

    QDBusConnection m_bus;
    QString m_address;
    MprisBusNames m_names;
    // Guards the two below.
    std::mutex m_mutex;
    std::optional<QDBusConnection> m_calls;
    QHash<QString, Seen> m_seen;
};

} // namespace kestrum
