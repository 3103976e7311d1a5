// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the KDE Connect daemon on the session bus, as a program of its own: the backend
// blocks while it asks, so the answers must come from another process.
//
//   fake_kdeconnect --log FILE [--device ID=reachable,paired,share]... [--fail URL] [--vanish URL]
//                   [--hang URL]
//
// Every shareUrl call is appended to FILE as "ID URL". A share of the --fail URL is answered with
// an error; at a share of the --vanish URL the daemon leaves the bus without answering; a share of
// the --hang URL is never answered.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <cstdio>

namespace {

const QString kService = QStringLiteral("org.kde.kdeconnect");
const QString kDaemonPath = QStringLiteral("/modules/kdeconnect");
const QString kDevicesPrefix = kDaemonPath + QStringLiteral("/devices/");

struct Device {
    bool reachable = false;
    bool paired = false;
    bool share = false;
};

class Daemon final : public QDBusVirtualObject {
public:
    QStringList order;
    QMap<QString, Device> devices;
    QString log;
    QString failUrl;
    QString vanishUrl;
    QString hangUrl;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString path = message.path();
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (path == kDaemonPath && message.interface() == QStringLiteral("org.kde.kdeconnect.daemon")
            && member == QStringLiteral("devices") && args.size() == 2) {
            QStringList ids;
            for (const QString& id : order) {
                const Device& d = devices[id];
                if ((!args[0].toBool() || d.reachable) && (!args[1].toBool() || d.paired))
                    ids.append(id);
            }
            connection.send(message.createReply(QVariant(ids)));
            return true;
        }
        if (!path.startsWith(kDevicesPrefix))
            return false;
        const QStringList rest = path.mid(kDevicesPrefix.size()).split(QLatin1Char('/'));
        if (!devices.contains(rest.constFirst()))
            return false;
        const QString id = rest.constFirst();
        if (rest.size() == 1 && message.interface() == QStringLiteral("org.kde.kdeconnect.device")
            && member == QStringLiteral("hasPlugin") && args.size() == 1) {
            const bool has = devices[id].share && args[0].toString() == QStringLiteral("kdeconnect_share");
            connection.send(message.createReply(QVariant(has)));
            return true;
        }
        if (rest.size() == 2 && rest[1] == QStringLiteral("share") && devices[id].share
            && message.interface() == QStringLiteral("org.kde.kdeconnect.device.share")
            && member == QStringLiteral("shareUrl") && args.size() == 1) {
            const QString url = args[0].toString();
            QFile file(log);
            if (file.open(QIODevice::Append | QIODevice::Text))
                file.write((id + QLatin1Char(' ') + url + QLatin1Char('\n')).toUtf8());
            file.close();
            if (url == vanishUrl) {
                // Gone before answering: the bus tells the caller.
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
                return true;
            }
            if (url == hangUrl)
                return true;
            if (url == failUrl)
                connection.send(message.createErrorReply(
                    QStringLiteral("org.kde.kdeconnect.Error"), QStringLiteral("Das Gerät lehnt die Datei ab.")));
            else
                connection.send(message.createReply());
            return true;
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Daemon daemon;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& value = args[i + 1];
        if (args[i] == QStringLiteral("--log")) {
            daemon.log = value;
        } else if (args[i] == QStringLiteral("--fail")) {
            daemon.failUrl = value;
        } else if (args[i] == QStringLiteral("--vanish")) {
            daemon.vanishUrl = value;
        } else if (args[i] == QStringLiteral("--hang")) {
            daemon.hangUrl = value;
        } else if (args[i] == QStringLiteral("--device")) {
            const QString id = value.section(QLatin1Char('='), 0, 0);
            const QStringList flags = value.section(QLatin1Char('='), 1).split(QLatin1Char(','));
            daemon.order.append(id);
            daemon.devices[id] = {flags.contains(QStringLiteral("reachable")), flags.contains(QStringLiteral("paired")),
                flags.contains(QStringLiteral("share"))};
        } else {
            std::fprintf(stderr, "fake_kdeconnect: unknown argument %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The objects first, so the name on the bus means the daemon answers.
    if (!bus.registerVirtualObject(kDaemonPath, &daemon, QDBusConnection::SubPath) || !bus.registerService(kService)) {
        std::fprintf(stderr, "fake_kdeconnect: cannot serve: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}
