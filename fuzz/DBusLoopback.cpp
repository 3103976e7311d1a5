// SPDX-License-Identifier: GPL-3.0-or-later
#include "DBusLoopback.h"

#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstring>

namespace {

struct Ref {
    QString service;
    QDBusObjectPath path{QStringLiteral("/")};
};
struct Action {
    QString name, description, binding;
};
struct Pixmap {
    int width = 0, height = 0;
    QByteArray bytes;
};
struct ToolTip {
    QString icon;
    QList<Pixmap> pixmaps;
    QString title, description;
};
struct Layout {
    int id = 0;
    QVariantMap properties;
    QVariantList children;
};
// A screen cast's stream, as the ScreenCast portal lists them: (ua{sv}).
struct Stream {
    uint node = 0;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& a, const Ref& v)
{
    a.beginStructure();
    a << v.service << v.path;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Ref& v)
{
    a.beginStructure();
    a >> v.service >> v.path;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const Action& v)
{
    a.beginStructure();
    a << v.name << v.description << v.binding;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Action& v)
{
    a.beginStructure();
    a >> v.name >> v.description >> v.binding;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const Pixmap& v)
{
    a.beginStructure();
    a << v.width << v.height << v.bytes;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Pixmap& v)
{
    a.beginStructure();
    a >> v.width >> v.height >> v.bytes;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const ToolTip& v)
{
    a.beginStructure();
    a << v.icon << v.pixmaps << v.title << v.description;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, ToolTip& v)
{
    a.beginStructure();
    a >> v.icon >> v.pixmaps >> v.title >> v.description;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const Layout& v)
{
    a.beginStructure();
    a << v.id << v.properties << v.children;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Layout& v)
{
    a.beginStructure();
    a >> v.id >> v.properties >> v.children;
    a.endStructure();
    return a;
}

QDBusArgument& operator<<(QDBusArgument& a, const Stream& v)
{
    a.beginStructure();
    a << v.node << v.properties;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, Stream& v)
{
    a.beginStructure();
    a >> v.node >> v.properties;
    a.endStructure();
    return a;
}

} // namespace

Q_DECLARE_METATYPE(Stream)
Q_DECLARE_METATYPE(Ref)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Pixmap)
Q_DECLARE_METATYPE(ToolTip)
Q_DECLARE_METATYPE(Layout)

namespace kestrum::fuzz {

namespace {

// Keys and words the backends look for, so that short inputs reach past the first checks.
const char* const kWords[] = {"PlaybackStatus", "Playing", "Paused", "Stopped", "Metadata", "Position",
    "mpris:trackid", "xesam:title", "xesam:artist", "mpris:length", "mpris:artUrl", "label", "type", "separator",
    "enabled", "visible", "toggle-type", "checkmark", "radio", "toggle-state", "icon-name", "children-display",
    "submenu", "ToolTip", "Id", "Title", "Menu", "ItemIsMenu", "count", "count-visible", "Press", "click",
    "<Control>s", "Ctrl+Shift+E", "/org/mpris/MediaPlayer2/TrackList/NoTrack", "", "spotify"};
const char* const kPaths[] = {"/", "/org/a11y/atspi/accessible/root", "/org/a11y/atspi/accessible/1",
    "/org/mpris/MediaPlayer2/TrackList/NoTrack", "/org/mpris/MediaPlayer2/Track/7", "/NO_DBUSMENU", "/MenuBar"};

constexpr int kMaxDepth = 6;
constexpr int kMaxItems = 24;

} // namespace

quint32 Input::word()
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | byte();
    return v;
}

quint64 Input::wide()
{
    return (quint64(word()) << 32) | word();
}

QString Input::text(int max)
{
    const uint8_t choice = byte();
    if (choice < 128)
        return QString::fromLatin1(kWords[choice % std::size(kWords)]);
    const int length = std::min<int>(byte(), max);
    QByteArray raw;
    for (int i = 0; i < length && !atEnd(); ++i)
        raw.append(char(byte()));
    return QString::fromUtf8(raw);
}

QVariantMap anyDictionary(Input& in, int depth)
{
    QVariantMap map;
    const int entries = in.byte() % kMaxItems;
    for (int i = 0; i < entries && !in.atEnd(); ++i) {
        const QString key = in.text();
        map.insert(key, anyValue(in, depth + 1));
    }
    return map;
}

QVariant anyLayout(Input& in, int depth)
{
    Layout layout;
    layout.id = int(in.word());
    layout.properties = anyDictionary(in, depth + 1);
    const int children = depth >= 10 ? 0 : in.byte() % 6;
    for (int i = 0; i < children && !in.atEnd(); ++i)
        layout.children.append((in.byte() & 3) ? anyLayout(in, depth + 1) : anyValue(in, kMaxDepth));
    return QVariant::fromValue(layout);
}

QVariant anyValue(Input& in, int depth)
{
    const int kinds = depth >= kMaxDepth ? 9 : 18;
    switch (in.byte() % kinds) {
    case 0:
        return qint32(in.word());
    case 1:
        return in.word();
    case 2:
        return qint64(in.wide());
    case 3:
        return in.wide();
    case 4:
        return bool(in.byte() & 1);
    case 5: {
        const quint64 bits = in.wide();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 6:
        return in.text();
    case 7:
        return QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kPaths[in.byte() % std::size(kPaths)])));
    case 8: {
        QByteArray raw;
        const int length = in.byte();
        for (int i = 0; i < length && !in.atEnd(); ++i)
            raw.append(char(in.byte()));
        return raw;
    }
    case 9: {
        QStringList list;
        for (int i = in.byte() % kMaxItems; i > 0 && !in.atEnd(); --i)
            list.append(in.text());
        return list;
    }
    case 10: {
        QList<uint> list;
        for (int i = in.byte() % kMaxItems; i > 0 && !in.atEnd(); --i)
            list.append(in.word());
        return QVariant::fromValue(list);
    }
    case 11:
        return anyDictionary(in, depth);
    case 12: {
        QVariantList list;
        for (int i = in.byte() % kMaxItems; i > 0 && !in.atEnd(); --i)
            list.append(anyValue(in, depth + 1));
        return list;
    }
    case 13: {
        QList<Ref> list;
        for (int i = in.byte() % kMaxItems; i > 0 && !in.atEnd(); --i)
            list.append(
                Ref{in.text(), QDBusObjectPath(QString::fromLatin1(kPaths[in.byte() % std::size(kPaths)]))});
        return QVariant::fromValue(list);
    }
    case 14: {
        QList<Action> list;
        for (int i = in.byte() % kMaxItems; i > 0 && !in.atEnd(); --i) {
            Action a;
            a.name = in.text();
            a.description = in.text();
            a.binding = in.text();
            list.append(a);
        }
        return QVariant::fromValue(list);
    }
    case 15: {
        ToolTip tip;
        tip.icon = in.text();
        for (int i = in.byte() % 3; i > 0 && !in.atEnd(); --i)
            tip.pixmaps.append(Pixmap{int(in.word()), int(in.word()), in.text().toUtf8()});
        tip.title = in.text(512);
        tip.description = in.text(512);
        return QVariant::fromValue(tip);
    }
    case 16: {
        // A dictionary of another type than string to variant.
        QMap<QString, QString> map;
        for (int i = in.byte() % kMaxItems; i > 0 && !in.atEnd(); --i)
            map.insert(in.text(), in.text());
        return QVariant::fromValue(map);
    }
    default:
        return anyLayout(in, depth);
    }
}

QVariant anyStreams(Input& in)
{
    QList<Stream> list;
    for (int i = in.byte() % kMaxItems; i > 0 && !in.atEnd(); --i)
        list.append(Stream{in.word(), anyDictionary(in, 1)});
    return QVariant::fromValue(list);
}

namespace {

// The receiving end: keeps the arguments of the last call made to it.
class Receiver final : public QDBusVirtualObject {
    Q_OBJECT

public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        arguments = message.arguments();
        received = true;
        emit arrived();
        return true;
    }

    QList<QVariant> arguments;
    bool received = false;

    Q_SIGNAL void arrived();
};

struct Loopback {
    QDBusServer* server = nullptr;
    Receiver receiver;
    std::optional<QDBusConnection> client;
    std::optional<QDBusConnection> peer;

    Loopback()
    {
        setUp();
        qDBusRegisterMetaType<Ref>();
        qDBusRegisterMetaType<QList<Ref>>();
        qDBusRegisterMetaType<Action>();
        qDBusRegisterMetaType<QList<Action>>();
        qDBusRegisterMetaType<Pixmap>();
        qDBusRegisterMetaType<QList<Pixmap>>();
        qDBusRegisterMetaType<ToolTip>();
        qDBusRegisterMetaType<Layout>();
        qDBusRegisterMetaType<Stream>();
        qDBusRegisterMetaType<QList<Stream>>();
        qDBusRegisterMetaType<QList<uint>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        server = new QDBusServer(QStringLiteral("unix:tmpdir=/tmp"));
        server->setAnonymousAuthenticationAllowed(true);
        QObject::connect(server, &QDBusServer::newConnection, server, [this](const QDBusConnection& c) {
            peer = c;
            peer->registerVirtualObject(QStringLiteral("/"), &receiver, QDBusConnection::SubPath);
        });
        client = QDBusConnection::connectToPeer(server->address(), QStringLiteral("kestrum-fuzz"));
        const QDeadlineTimer deadline(5000);
        while (!peer && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!client->isConnected() || !peer)
            qFatal("the peer-to-peer loopback did not connect");
    }
};

} // namespace

std::optional<QList<QVariant>> roundTrip(const QList<QVariant>& arguments)
{
    static Loopback* loopback = new Loopback;
    Receiver& receiver = loopback->receiver;
    receiver.received = false;
    receiver.arguments.clear();
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString(), QStringLiteral("/reply"), QStringLiteral("org.kestrum.Fuzz"), QStringLiteral("Reply"));
    message.setArguments(arguments);
    if (!loopback->client->send(message))
        return std::nullopt;
    QEventLoop loop;
    QObject::connect(&receiver, &Receiver::arrived, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!receiver.received)
        loop.exec();
    if (!receiver.received)
        return std::nullopt; // refused on the way, for example a message too large
    return receiver.arguments;
}

} // namespace kestrum::fuzz

#include "DBusLoopback.moc"
