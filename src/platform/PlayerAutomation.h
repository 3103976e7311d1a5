// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

namespace kestrum {

// The two players whose remote control the app may need, by the ids the rest of the app uses.
inline const QString kSpotifyId = QStringLiteral("com.spotify.client");
inline const QString kMusicId = QStringLiteral("com.apple.Music");

// Answers of an automation probe, with the values other desktops' interfaces use.
namespace automation {
inline constexpr int kAllowed = 0;
inline constexpr int kNeedsConsent = -1744;
inline constexpr int kNotPermitted = -1743;
inline constexpr int kProcessNotFound = -600;
} // namespace automation

// Whether this process may remote-control a player. Never asks the user.
class PlayerAutomation {
public:
    virtual ~PlayerAutomation() = default;
    // The ids of the players running now. Answers at once; called on the main thread.
    virtual QSet<QString> runningPlayers() = 0;
    // One of the automation codes, or any other value when the probe could not tell. May block
    // for a short while; called off the main thread.
    virtual int probe(const QString& playerId) = 0;
};

} // namespace kestrum
