// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlayerAutomation.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace kestrum::mpris {

inline const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
inline const QString kSpotify = QStringLiteral("spotify");
// Music players that stand for "Music", in the order they are preferred. Browsers and proxies
// that re-export other players are left out on purpose.
inline const QStringList kMusicPlayers = {QStringLiteral("rhythmbox"), QStringLiteral("GnomeMusic"),
    QStringLiteral("elisa"), QStringLiteral("Lollypop"), QStringLiteral("strawberry"), QStringLiteral("clementine"),
    QStringLiteral("audacious"), QStringLiteral("quodlibet"), QStringLiteral("amarok"), QStringLiteral("cantata")};

// The player part of a bus name, without an instance suffix ("spotify" for
// "org.mpris.MediaPlayer2.spotify.instance42"); empty for other names.
inline QString playerOf(const QString& busName)
{
    if (!busName.startsWith(kPrefix))
        return {};
    QString rest = busName.mid(kPrefix.size());
    const qsizetype instance = rest.indexOf(QStringLiteral(".instance"));
    if (instance > 0)
        rest.truncate(instance);
    return rest;
}

// The bus name among these that stands for the player (kSpotifyId, kMusicId); empty when none
// does. Player names compare without regard to case, since players have changed theirs.
inline QString busNameFor(const QString& playerId, QStringList names)
{
    // The plain name before its instances, and a fixed order among those.
    std::sort(names.begin(), names.end());
    const auto find = [&names](const QString& wanted) -> QString {
        for (const QString& name : names)
            if (playerOf(name).compare(wanted, Qt::CaseInsensitive) == 0)
                return name;
        return {};
    };
    if (playerId == kSpotifyId)
        return find(kSpotify);
    if (playerId == kMusicId)
        for (const QString& candidate : kMusicPlayers)
            if (QString name = find(candidate); !name.isEmpty())
                return name;
    return {};
}

} // namespace kestrum::mpris
