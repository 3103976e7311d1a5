// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Players.h"

#include <QString>

namespace kestrum::PlayerScripts {

// The text of a transport command as the model names it: "playpause", "next track",
// "previous track".
QString commandText(PlayerCommand command);
// The command of such a text; none for any other text.
std::optional<PlayerCommand> command(const QString& text);

} // namespace kestrum::PlayerScripts
