// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlayerAutomation.h"
#include "platform/linux/MprisBusNames.h"

#include <QDBusConnection>
#include <QStringList>

namespace kestrum {

// Players are driven over the session bus, where no consent is asked: a player may be automated
// while its bus name has an owner. The names are followed as the bus announces them, so neither
// question waits for the bus.
class DBusPlayerAutomation final : public PlayerAutomation {
public:
    // Made on the main thread, which hears the bus's changes.
    explicit DBusPlayerAutomation(QDBusConnection bus = QDBusConnection::sessionBus());

    QSet<QString> runningPlayers() override;
    int probe(const QString& playerId) override;

    // The ids of the players among these bus names.
    static QSet<QString> playersAmong(const QStringList& busNames);

private:
    bool m_connected;
    MprisBusNames m_names;
};

} // namespace kestrum
