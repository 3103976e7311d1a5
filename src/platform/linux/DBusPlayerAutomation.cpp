#include "platform/linux/DBusPlayerAutomation.h"

#include "platform/linux/MprisNames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace kestrum {
namespace {

// A probe that waits longer would keep the recheck button busy for nothing.
constexpr int kTimeoutMs = 1000;
constexpr int kUnavailable = -1;

} // namespace

QSet<QString> DBusPlayerAutomation::playersAmong(const QStringList& busNames)
{
    QSet<QString> players;
    for (const QString& id : {kSpotifyId, kMusicId})
        if (!mpris::busNameFor(id, busNames).isEmpty())
            players.insert(id);
    return players;
}

std::optional<QStringList> DBusPlayerAutomation::busNames(int* errorCode)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *errorCode = kUnavailable;
        return std::nullopt;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        *errorCode = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")
            ? automation::kNotPermitted
            : kUnavailable;
        return std::nullopt;
    }
    return reply.arguments().constFirst().toStringList();
}

QSet<QString> DBusPlayerAutomation::runningPlayers()
{
    int code = 0;
    const auto names = busNames(&code);
    return names ? playersAmong(*names) : QSet<QString>{};
}

int DBusPlayerAutomation::probe(const QString& playerId)
{
    int code = 0;
    const auto names = busNames(&code);
    if (!names)
        return code;
    return playersAmong(*names).contains(playerId) ? automation::kAllowed : automation::kProcessNotFound;
}

} // namespace kestrum
