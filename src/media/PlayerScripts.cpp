// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PlayerScripts.h"

namespace kestrum::PlayerScripts {

QString commandText(PlayerCommand command)
{
    switch (command) {
    case PlayerCommand::playPause:
        return QStringLiteral("playpause");
    case PlayerCommand::nextTrack:
        return QStringLiteral("next track");
    case PlayerCommand::previousTrack:
        return QStringLiteral("previous track");
    }
    return {};
}

std::optional<PlayerCommand> command(const QString& text)
{
    for (PlayerCommand c : {PlayerCommand::playPause, PlayerCommand::nextTrack, PlayerCommand::previousTrack})
        if (commandText(c) == text)
            return c;
    return std::nullopt;
}

} // namespace kestrum::PlayerScripts
