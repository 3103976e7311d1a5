#pragma once

#include "platform/PlayerAutomation.h"

#include <QStringList>

#include <optional>

namespace kestrum {

// Players are driven over the session bus, where no consent is asked: a player may be automated
// while its bus name has an owner.
class DBusPlayerAutomation final : public PlayerAutomation {
public:
    QSet<QString> runningPlayers() override;
    int probe(const QString& playerId) override;

    // The ids of the players among these bus names.
    static QSet<QString> playersAmong(const QStringList& busNames);

private:
    // The names on the session bus; nothing with the error's code when the bus did not answer.
    static std::optional<QStringList> busNames(int* errorCode);
};

} // namespace kestrum
