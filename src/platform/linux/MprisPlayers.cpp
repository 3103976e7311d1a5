// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/MprisPlayers.h"
#include "platform/linux/DBusValues.h"

#include "platform/linux/MprisNames.h"
#include "platform/linux/PeerFile.h"

#include <QCryptographicHash>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrl>

#include <dbus/dbus.h>

#include <atomic>

#include <algorithm>
#include <cmath>
#include <variant>

namespace kestrum {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

QString errorName(const char* name)
{
    return QStringLiteral("org.freedesktop.DBus.Error.") + QLatin1String(name);
}

bool isObjectPath(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^/([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)?$"));
    return pattern.match(text).hasMatch();
}

std::optional<QString> asText(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (value.canConvert<QDBusObjectPath>() && value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return std::nullopt;
}

QString capped(QString text)
{
    if (text.size() > kPlayerTextLimit) {
        // Not in the middle of a surrogate pair.
        qsizetype end = kPlayerTextLimit;
        if (text.at(end - 1).isHighSurrogate())
            --end;
        text.truncate(end);
    }
    return text;
}

// A text to show, cut to the limit.
std::optional<QString> shownText(const QVariant& value)
{
    if (auto text = asText(value))
        return capped(std::move(*text));
    return std::nullopt;
}

std::optional<QStringList> asTextList(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() == QMetaType::QString)
        return QStringList{value.toString()};
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::ArrayType && arg.currentSignature() == QStringLiteral("as"))
            return qdbus_cast<QStringList>(arg);
    }
    return std::nullopt;
}

// Several names joined, cut to the limit.
std::optional<QString> joinedText(const QVariant& value)
{
    const auto names = asTextList(value);
    if (!names)
        return std::nullopt;
    QString out;
    for (const QString& name : *names) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += name.left(kPlayerTextLimit);
        if (out.size() >= kPlayerTextLimit)
            break;
    }
    return capped(std::move(out));
}

std::optional<double> asNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

// A time in microseconds as a whole number. A player may send any number, up to an unsigned
// 2^64 - 1; clamped to about 127,000 years either way, so differences of two still fit.
std::optional<qint64> asMicroseconds(const QVariant& value)
{
    const auto number = asNumber(value);
    if (!number || std::isnan(*number))
        return std::nullopt;
    constexpr double limit = 4e18;
    return qint64(std::clamp(*number, -limit, limit));
}

// One request's calls, all within the one budget.
class Session {
public:
    Session(QDBusConnection& bus, QString service)
        : m_bus(bus)
        , m_service(std::move(service))
    {
        m_clock.start();
    }

    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args = {})
    {
        const qint64 remaining = MprisPlayers::kBudgetMs - m_clock.elapsed();
        if (remaining <= 0)
            return QDBusMessage::createError(errorName("Timeout"), QStringLiteral("budget used up"));
        QDBusMessage message = QDBusMessage::createMethodCall(m_service, kObjectPath, interface, method);
        message.setArguments(args);
        message.setAutoStartService(false);
        return m_bus.call(message, QDBus::Block, int(remaining));
    }

    // The player's properties, or the reply that ends the request.
    std::variant<QVariantMap, PlayerReply> properties()
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("GetAll"), {kPlayerInterface});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return failure(reply);
        if (reply.arguments().isEmpty())
            return QVariantMap();
        return dbus::dictionaryOf(reply.arguments().constFirst());
    }

    // How an error reply ends the request. A player that left the bus is no longer running: that
    // is no answer at all rather than a failure.
    PlayerReply failure(const QDBusMessage& reply)
    {
        const QString name = reply.errorName();
        if (name == errorName("ServiceUnknown") || name == errorName("NameHasNoOwner") || !hasOwner())
            return PlayerReply::none();
        if (name == errorName("AccessDenied"))
            return PlayerReply::failure(automation::kNotPermitted);
        if (name == errorName("NoReply") || name == errorName("Timeout") || name == errorName("TimedOut"))
            return PlayerReply::failure(playererror::kTimedOut);
        for (const char* n :
            {"UnknownMethod", "UnknownObject", "UnknownInterface", "UnknownProperty", "InvalidArgs", "NotSupported"})
            if (name == errorName(n))
                return PlayerReply::failure(playererror::kNotUnderstood);
        return PlayerReply::failure();
    }

private:
    bool hasOwner()
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("NameHasOwner"));
        message.setArguments({m_service});
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, 1000);
        // Without an answer from the bus itself, keep the player's own error.
        return reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toBool();
    }

    QDBusConnection& m_bus;
    QString m_service;
    QElapsedTimer m_clock;
};

QVariantMap metadataOf(const QVariantMap& properties)
{
    return dbus::dictionaryOf(properties.value(QStringLiteral("Metadata")));
}

// The player's own track id as text; empty without one.
QString rawTrackOf(const QVariantMap& metadata)
{
    return asText(metadata.value(QStringLiteral("mpris:trackid"))).value_or(QString());
}

// What tells one song from another besides its id: its address, else its title, artist, album
// and length. Empty when the player says none of these.
QString songBasis(const QVariantMap& metadata)
{
    const QString url = shownText(metadata.value(QStringLiteral("xesam:url"))).value_or(QString());
    if (!url.isEmpty())
        return QStringLiteral("url\n") + url;
    const QString title = shownText(metadata.value(QStringLiteral("xesam:title"))).value_or(QString());
    const QString artist = joinedText(metadata.value(QStringLiteral("xesam:artist"))).value_or(QString());
    const QString album = shownText(metadata.value(QStringLiteral("xesam:album"))).value_or(QString());
    const auto length = asMicroseconds(metadata.value(QStringLiteral("mpris:length")));
    if (title.isEmpty() && artist.isEmpty() && album.isEmpty() && !length)
        return {};
    return QStringList{QStringLiteral("song"), title, artist, album, length ? QString::number(*length) : QString()}
        .join(QLatin1Char('\n'));
}

QString digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Ids that some players give every song alike.
bool isConstantTrackId(const QString& id)
{
    return id.isEmpty() || id == QLatin1String("/") || id == QLatin1String("/org/mpris/MediaPlayer2/CurrentTrack");
}

QString method(PlayerCommand command)
{
    switch (command) {
    case PlayerCommand::playPause:
        return QStringLiteral("PlayPause");
    case PlayerCommand::nextTrack:
        return QStringLiteral("Next");
    case PlayerCommand::previousTrack:
        return QStringLiteral("Previous");
    }
    return {};
}

} // namespace

QString MprisPlayers::trackIdentity(const QString& service, const QVariantMap& metadata)
{
    const QString raw = rawTrackOf(metadata);
    if (raw == kNoTrack)
        return {};
    const QString basis = songBasis(metadata);
    // A very long id is named by its digest, so the identity stays bounded.
    const QString id = raw.size() > kPlayerTextLimit ? QLatin1Char('#') + digest(raw) : raw;
    if (isConstantTrackId(raw))
        return basis.isEmpty() ? QString() : id + QLatin1Char('#') + digest(basis);
    std::lock_guard lock(m_mutex);
    Seen& seen = m_seen[service];
    if (seen.raw == raw) {
        // The same id for another song: the player reuses its ids.
        if (seen.basis != basis && !basis.isEmpty())
            seen.identity = id + QLatin1Char('#') + digest(basis);
    } else {
        seen.identity = id;
    }
    seen.raw = raw;
    seen.basis = basis;
    return seen.identity;
}

PlayerReply MprisPlayers::pollReply(const QString& service, const QString& player, const QVariantMap& properties)
{
    const QString status = properties.value(QStringLiteral("PlaybackStatus")).toString();
    const QVariantMap metadata = metadataOf(properties);
    if (status.isEmpty() || status == QStringLiteral("Stopped") || metadata.isEmpty()
        || rawTrackOf(metadata) == kNoTrack)
        return PlayerReply::list({});
    const bool spotify = player == kSpotifyPlayerName;
    PlayerItem title{shownText(metadata.value(QStringLiteral("xesam:title"))), std::nullopt, std::nullopt};
    PlayerItem artist{joinedText(metadata.value(QStringLiteral("xesam:artist"))), std::nullopt, std::nullopt};
    PlayerItem playing{std::nullopt, status == QStringLiteral("Playing"), std::nullopt};
    PlayerItem duration;
    // Spotify's own scripting answers milliseconds, the Music player's seconds.
    if (const auto us = asNumber(metadata.value(QStringLiteral("mpris:length"))))
        duration.number = spotify ? *us / 1000.0 : *us / 1e6;
    PlayerItem position;
    if (const auto us = asNumber(properties.value(QStringLiteral("Position"))))
        position.number = *us / 1e6;
    PlayerItem track{trackIdentity(service, metadata), std::nullopt, std::nullopt};
    PlayerItem art{QString(), std::nullopt, std::nullopt};
    if (spotify) {
        // An address cut short would be another address: a longer one counts as none.
        const auto url = asText(metadata.value(QStringLiteral("mpris:artUrl")));
        art.text = url && url->size() <= kPlayerTextLimit ? url : std::nullopt;
    }
    return PlayerReply::list({title, artist, playing, duration, position, track, art});
}

PlayerReply MprisPlayers::pollReplyOf(const QString& service, const QString& player, const QVariant& properties)
{
    return pollReply(service, player, dbus::dictionaryOf(properties));
}

MprisPlayers::MprisPlayers(QDBusConnection bus, QString address, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_address(std::move(address))
    , m_names(std::move(bus), kBudgetMs)
{
}

QSet<QString> MprisPlayers::running() const
{
    const QStringList names = m_names.names();
    QSet<QString> out;
    for (const QString& id : {kSpotifyId, kMusicId})
        if (!mpris::busNameFor(id, names).isEmpty())
            out.insert(id);
    return out;
}

MprisPlayers::~MprisPlayers()
{
    if (m_calls)
        QDBusConnection::disconnectFromBus(m_calls->name());
}

QDBusConnection MprisPlayers::callBus()
{
    std::lock_guard lock(m_mutex);
    if (m_calls && m_calls->isConnected())
        return *m_calls;
    if (m_calls)
        QDBusConnection::disconnectFromBus(m_calls->name());
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("kestrum-players-%1").arg(++serial);
    m_calls = m_address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                  : QDBusConnection::connectToBus(m_address, name);
    // A player's answer is read whole before it can be looked at; one beyond the limit ends this
    // connection instead (the next request opens a new one), so it never reaches memory.
    if (m_calls->isConnected())
        if (auto* connection = static_cast<DBusConnection*>(m_calls->internalPointer()))
            dbus_connection_set_max_message_size(connection, long(kMessageLimit));
    return *m_calls;
}

PlayerReply MprisPlayers::run(const PlayerRequest& request)
{
    const QString id = request.player == kSpotifyPlayerName ? kSpotifyId
        : request.player == kMusicPlayerName                ? kMusicId
                                                            : QString();
    const QString service = mpris::busNameFor(id, m_names.names());
    if (service.isEmpty())
        return PlayerReply::none();
    QDBusConnection calls = callBus();
    Session session(calls, service);

    if (request.kind == PlayerRequest::Kind::command) {
        const QDBusMessage reply = session.call(kPlayerInterface, method(request.command));
        return reply.type() == QDBusMessage::ReplyMessage ? PlayerReply::none() : session.failure(reply);
    }

    auto read = session.properties();
    if (auto* reply = std::get_if<PlayerReply>(&read))
        return *reply;
    const QVariantMap& properties = std::get<QVariantMap>(read);

    switch (request.kind) {
    case PlayerRequest::Kind::poll:
        return pollReply(service, request.player, properties);
    case PlayerRequest::Kind::seek: {
        const QVariantMap metadata = metadataOf(properties);
        // Moved on to another track since the user saw this one: nothing to do.
        if (const QString current = trackIdentity(service, metadata); current.isEmpty() || current != request.trackID)
            return PlayerReply::none();
        // The player's own id names the track to SetPosition.
        const QString current = rawTrackOf(metadata);
        // Within what a length can say (see asMicroseconds), so the microseconds fit.
        const double target = std::isfinite(request.target) ? std::clamp(request.target, 0.0, 4e12) : 0.0;
        // Whole milliseconds, the value the position's text form carries.
        qint64 us = qint64(std::llround(target * 1000.0)) * 1000;
        if (const auto length = asMicroseconds(metadata.value(QStringLiteral("mpris:length"))); length && *length > 0)
            us = std::min(us, *length);
        QDBusMessage reply;
        if (isObjectPath(current) && current != kNoTrack) {
            reply = session.call(
                kPlayerInterface, QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(current)), us});
        } else {
            // A track id that is no object path cannot be named to SetPosition: move relatively.
            const auto position = asMicroseconds(properties.value(QStringLiteral("Position")));
            if (!position)
                return PlayerReply::none();
            reply = session.call(kPlayerInterface, QStringLiteral("Seek"), {qint64(us - *position)});
        }
        return reply.type() == QDBusMessage::ReplyMessage ? PlayerReply::none() : session.failure(reply);
    }
    case PlayerRequest::Kind::artwork: {
        const QVariantMap metadata = metadataOf(properties);
        if (const QString current = trackIdentity(service, metadata); current.isEmpty() || current != request.trackID)
            return PlayerReply::bytes({});
        const QString art = asText(metadata.value(QStringLiteral("mpris:artUrl"))).value_or(QString());
        if (art.size() > kPlayerTextLimit)
            return PlayerReply::bytes({});
        const QUrl url(art);
        // Only the player's own files; an address elsewhere is not fetched for it.
        if (!url.isValid() || !url.isLocalFile())
            return PlayerReply::bytes({});
        return PlayerReply::bytes(peerfile::read(url.toLocalFile(), kPlayerArtworkLimit).value_or(QByteArray()));
    }
    case PlayerRequest::Kind::command:
        break;
    }
    return PlayerReply::none();
}

} // namespace kestrum
