// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in music player on the session bus that speaks MPRIS, for the player backend's tests,
// its benchmark and end-to-end runs.
//
//   fake_mpris --name NAME [--log FILE] [--status Playing|Paused|Stopped] [--position US]
//              [--title T] [--artist A[,B...]] [--trackid ID] [--length US] [--art URL]
//              [--album A] [--url URL] [--title-chars N]
//              [--track "ID|TITLE|ARTIST|LENGTH_US|ART_URL|URL"]... [--string-ids] [--length-type x|t|i|d]
//              [--error METHOD=DBUS_ERROR_NAME]... [--sleep METHOD=MS]... [--vanish METHOD] [--every MS]
//
// It owns org.mpris.MediaPlayer2.NAME. --title, --artist, --album, --trackid, --length, --art and
// --url describe the first track; --title-chars makes its title that many characters long. Each
// --track adds one more (Next and Previous move between them; --every moves to the next one on
// its own every MS milliseconds). Track ids
// are object paths unless --string-ids sends them as plain strings; lengths go out as D-Bus type
// x (int64) unless --length-type names another (t uint64, i int32, d double), as some players do. Every call is
// appended to the log as one line: the method and its arguments separated by blanks. --error answers that method with
// the error, --sleep waits that long before answering it, --vanish leaves the bus in the middle of it without an
// answer. METHOD is a member name such as GetAll, Get or PlayPause.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

struct Track {
    QString id = QStringLiteral("/org/kestrum/track/1");
    QString title = QStringLiteral("Testlied");
    QStringList artists{QStringLiteral("Testband")};
    qint64 length = 215'000'000;
    QString art;
    QString album;
    QString url;
};

class Player final : public QDBusVirtualObject {
public:
    QList<Track> tracks{Track{}};
    int current = 0;
    QString status = QStringLiteral("Playing");
    qint64 position = 0;
    QElapsedTimer since;
    bool stringIds = false;
    QString lengthType = QStringLiteral("x");
    QString log;
    QMap<QString, QString> errors;
    QMap<QString, int> sleeps;
    QString vanish;

    QString introspect(const QString&) const override { return {}; }

    qint64 positionNow() const
    {
        qint64 p = position;
        if (status == QStringLiteral("Playing"))
            p += since.elapsed() * 1000;
        return std::min(p, tracks[current].length);
    }
    void setPosition(qint64 p)
    {
        position = std::clamp<qint64>(p, 0, tracks[current].length);
        since.restart();
    }

    QVariant trackId() const
    {
        const QString& id = tracks[current].id;
        return stringIds ? QVariant(id) : QVariant::fromValue(QDBusObjectPath(id));
    }

    QVariantMap metadata() const
    {
        const Track& t = tracks[current];
        QVariantMap m;
        m.insert(QStringLiteral("mpris:trackid"), trackId());
        m.insert(QStringLiteral("xesam:title"), t.title);
        m.insert(QStringLiteral("xesam:artist"), t.artists);
        QVariant length = qlonglong(t.length);
        if (lengthType == QStringLiteral("t"))
            length = qulonglong(t.length);
        else if (lengthType == QStringLiteral("i"))
            length = int(t.length);
        else if (lengthType == QStringLiteral("d"))
            length = double(t.length);
        m.insert(QStringLiteral("mpris:length"), length);
        if (!t.art.isEmpty())
            m.insert(QStringLiteral("mpris:artUrl"), t.art);
        if (!t.album.isEmpty())
            m.insert(QStringLiteral("xesam:album"), t.album);
        if (!t.url.isEmpty())
            m.insert(QStringLiteral("xesam:url"), t.url);
        return m;
    }

    QVariantMap properties(const QString& interface) const
    {
        QVariantMap p;
        if (interface == kRoot) {
            p.insert(QStringLiteral("Identity"), QStringLiteral("Kestrum test player"));
            p.insert(QStringLiteral("CanQuit"), false);
            p.insert(QStringLiteral("CanRaise"), false);
        } else if (interface == kPlayer) {
            p.insert(QStringLiteral("PlaybackStatus"), status);
            p.insert(QStringLiteral("Metadata"), metadata());
            p.insert(QStringLiteral("Position"), qlonglong(positionNow()));
            p.insert(QStringLiteral("Rate"), 1.0);
            for (const char* flag : {"CanControl", "CanPlay", "CanPause", "CanSeek", "CanGoNext", "CanGoPrevious"})
                p.insert(QLatin1String(flag), true);
        }
        return p;
    }

    void write(const QString& line) const
    {
        if (log.isEmpty())
            return;
        QFile file(log);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write((line + QLatin1Char('\n')).toUtf8());
    }

    static QString text(const QVariant& v)
    {
        if (v.canConvert<QDBusObjectPath>() && v.metaType() == QMetaType::fromType<QDBusObjectPath>())
            return v.value<QDBusObjectPath>().path();
        return v.toString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.path() != kObjectPath)
            return false;
        const QString member = message.member();
        const QVariantList args = message.arguments();
        QStringList line{member};
        for (const QVariant& a : args)
            line << text(a);
        write(line.join(QLatin1Char(' ')));

        if (member == vanish)
            std::_Exit(0);
        if (sleeps.contains(member))
            QThread::msleep(ulong(sleeps.value(member)));
        if (errors.contains(member)) {
            connection.send(message.createErrorReply(errors.value(member), QStringLiteral("scripted error")));
            return true;
        }

        const QString interface = message.interface();
        if (interface == kProperties && member == QStringLiteral("GetAll") && args.size() == 1) {
            connection.send(message.createReply(QVariant(properties(args[0].toString()))));
            return true;
        }
        if (interface == kProperties && member == QStringLiteral("Get") && args.size() == 2) {
            const QVariantMap all = properties(args[0].toString());
            if (!all.contains(args[1].toString())) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), args[1].toString()));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(args[1].toString())))));
            return true;
        }
        if (interface == kPlayer || interface.isEmpty()) {
            if (member == QStringLiteral("PlayPause") || member == QStringLiteral("Play")
                || member == QStringLiteral("Pause")) {
                const qint64 p = positionNow();
                const bool play = member == QStringLiteral("Play")
                    || (member == QStringLiteral("PlayPause") && status != QStringLiteral("Playing"));
                status = play ? QStringLiteral("Playing") : QStringLiteral("Paused");
                setPosition(p);
            } else if (member == QStringLiteral("Next") || member == QStringLiteral("Previous")) {
                const int step = member == QStringLiteral("Next") ? 1 : -1;
                current = int((current + step + tracks.size()) % tracks.size());
                setPosition(0);
            } else if (member == QStringLiteral("SetPosition") && args.size() == 2) {
                const qint64 p = args[1].toLongLong();
                // As MPRIS says: a stale track id or a position past the end is ignored.
                if (text(args[0]) == tracks[current].id && p >= 0 && p <= tracks[current].length)
                    setPosition(p);
            } else if (member == QStringLiteral("Seek") && args.size() == 1) {
                setPosition(positionNow() + args[0].toLongLong());
            } else {
                return false;
            }
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
};

Track parseTrack(const QString& spec)
{
    const QStringList parts = spec.split(QLatin1Char('|'));
    Track t;
    t.id = parts.value(0, t.id);
    t.title = parts.value(1, t.title);
    t.artists = parts.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
    t.length = parts.size() > 3 ? parts[3].toLongLong() : t.length;
    t.art = parts.value(4);
    t.url = parts.value(5);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Player player;
    QString name;
    int every = 0;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == QStringLiteral("--string-ids")) {
            player.stringIds = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "fake_mpris: %s needs a value\n", qPrintable(option));
            return 2;
        }
        const QString value = args[++i];
        Track& first = player.tracks.first();
        if (option == QStringLiteral("--name"))
            name = value;
        else if (option == QStringLiteral("--log"))
            player.log = value;
        else if (option == QStringLiteral("--status"))
            player.status = value;
        else if (option == QStringLiteral("--position"))
            player.position = value.toLongLong();
        else if (option == QStringLiteral("--title"))
            first.title = value;
        else if (option == QStringLiteral("--artist"))
            first.artists = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (option == QStringLiteral("--trackid"))
            first.id = value;
        else if (option == QStringLiteral("--length"))
            first.length = value.toLongLong();
        else if (option == QStringLiteral("--length-type"))
            player.lengthType = value;
        else if (option == QStringLiteral("--art"))
            first.art = value;
        else if (option == QStringLiteral("--album"))
            first.album = value;
        else if (option == QStringLiteral("--url"))
            first.url = value;
        else if (option == QStringLiteral("--title-chars"))
            first.title = QString(value.toLongLong(), QLatin1Char('x'));
        else if (option == QStringLiteral("--every"))
            every = value.toInt();
        else if (option == QStringLiteral("--track"))
            player.tracks.append(parseTrack(value));
        else if (option == QStringLiteral("--error"))
            player.errors.insert(value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1));
        else if (option == QStringLiteral("--sleep"))
            player.sleeps.insert(value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1).toInt());
        else if (option == QStringLiteral("--vanish"))
            player.vanish = value;
        else {
            std::fprintf(stderr, "fake_mpris: unknown option %s\n", qPrintable(option));
            return 2;
        }
    }
    if (name.isEmpty()) {
        std::fprintf(stderr, "fake_mpris: --name is required\n");
        return 2;
    }
    player.since.start();
    QTimer advance;
    if (every > 0) {
        QObject::connect(&advance, &QTimer::timeout, [&player] {
            player.current = int((player.current + 1) % player.tracks.size());
            player.setPosition(0);
        });
        advance.start(every);
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object first, so the name on the bus means the player answers.
    if (!bus.registerVirtualObject(kObjectPath, &player) || !bus.registerService(kRoot + QLatin1Char('.') + name)) {
        std::fprintf(stderr, "fake_mpris: cannot serve: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}
