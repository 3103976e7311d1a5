#include "media/PlayerScripts.h"

#include "media/MediaMath.h"

#include <QStringList>

namespace kestrum::PlayerScripts {

namespace {

bool isSpotify(const QString& player)
{
    return player == kSpotifyPlayerName;
}

QString identifier(const QString& player)
{
    return isSpotify(player) ? QStringLiteral("id of current track") : QStringLiteral("persistent ID of current track");
}

// A command wrapped in the time-out and tell block, without indentation.
QString wrapped(const QString& player, const QString& command)
{
    return QStringList{QStringLiteral("with timeout of 3 seconds"),
        QStringLiteral("tell application \"") + player + QLatin1Char('"'), command, QStringLiteral("end tell"),
        QStringLiteral("end timeout")}
        .join(QLatin1Char('\n'));
}

QString poll(const QString& player)
{
    const QString last = isSpotify(player) ? QStringLiteral("artwork url of current track") : QStringLiteral("\"\"");
    return QStringList{QStringLiteral("with timeout of 3 seconds"),
        QStringLiteral("    tell application \"") + player + QLatin1Char('"'),
        QStringLiteral("        if player state is stopped then return {}"),
        QStringLiteral("        return {name of current track, artist of current track, (player state is playing), "
                       "duration of current track, player position, (")
            + identifier(player) + QStringLiteral(") as text, ") + last + QLatin1Char('}'),
        QStringLiteral("    end tell"), QStringLiteral("end timeout")}
        .join(QLatin1Char('\n'));
}

QString artwork(const QString& trackID)
{
    return QStringList{QStringLiteral("with timeout of 3 seconds"), QStringLiteral("    tell application \"Music\""),
        QStringLiteral("        if not (exists current track) then return \"\""),
        QStringLiteral("        if (persistent ID of current track as text) is not ") + MediaMath::literal(trackID)
            + QStringLiteral(" then return \"\""),
        QStringLiteral("        if (count of artworks of current track) is 0 then return \"\""),
        QStringLiteral("        return raw data of artwork 1 of current track"), QStringLiteral("    end tell"),
        QStringLiteral("end timeout")}
        .join(QLatin1Char('\n'));
}

} // namespace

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

QString render(const PlayerRequest& request)
{
    switch (request.kind) {
    case PlayerRequest::Kind::poll:
        return poll(request.player);
    case PlayerRequest::Kind::command:
        return wrapped(request.player, commandText(request.command));
    case PlayerRequest::Kind::seek:
        return wrapped(request.player,
            QStringList{QStringLiteral("if ((") + identifier(request.player) + QStringLiteral(") as text) is ")
                    + MediaMath::literal(request.trackID) + QStringLiteral(" then"),
                QStringLiteral("set player position to ") + MediaMath::seconds3(request.target),
                QStringLiteral("end if")}
                .join(QLatin1Char('\n')));
    case PlayerRequest::Kind::artwork:
        return artwork(request.trackID);
    }
    return {};
}

} // namespace kestrum::PlayerScripts
