#pragma once

#include <QString>
#include <QStringList>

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
    const QString rest = busName.mid(kPrefix.size());
    return rest.section(QLatin1Char('.'), 0, 0);
}

} // namespace kestrum::mpris
