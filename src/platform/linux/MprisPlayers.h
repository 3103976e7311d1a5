#pragma once

#include "platform/Players.h"
#include "platform/linux/MprisBusNames.h"

#include <QDBusConnection>
#include <QObject>

namespace kestrum {

// The players over MPRIS on the session bus. "Spotify" is org.mpris.MediaPlayer2.spotify (with or
// without an instance suffix); "Music" is the first running player of a fixed list of music
// players. Nothing a player answers is trusted: addresses, ids and sizes are checked here.
class MprisPlayers final : public QObject, public Players {
    Q_OBJECT

public:
    explicit MprisPlayers(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    QSet<QString> running() const override;
    PlayerReply run(const PlayerRequest& request) override;

    static constexpr int kBudgetMs = 3000;

private:
    QDBusConnection m_bus;
    MprisBusNames m_names;
};

} // namespace kestrum
