// SPDX-License-Identifier: GPL-3.0-or-later
// Another application's tray icons on the session bus, as a program of its own (the backend
// leaves out the icons of its own process):
//
//   fake_tray --log FILE [--watcher] [--item KIND[:ID[:TITLE]]]... [--name NAME]
//
// --watcher owns the status notifier watcher. Each --item serves one status notifier item and
// registers it with the watcher. KIND is
//   activate  a left click calls Activate; tooltip TITLE / "<b>Online</b>&nbsp;now"
//   menu      ItemIsMenu with a dbusmenu: Open, a separator, Disabled, a submenu More > Deep (given
//             only when More itself is asked for), Quit
//   appindicator  the same dbusmenu, not ItemIsMenu, but Activate is an unknown method
//   window    the same dbusmenu, not ItemIsMenu, and Activate works (as a Qt program's tray icon,
//             whose left click shows or hides its main window)
//   context   ItemIsMenu without a dbusmenu: the item shows its own menu on ContextMenu
//   fdo       like activate, under the interface name org.freedesktop.StatusNotifierItem only
//   wrong     properties of the wrong types
//   hang      never answers
// The first item is registered under the well-known NAME (default: none, the unique name and
// path), the others under "unique-name/path".
// Lines on standard input: "count N [DESKTOP-ID]" sends a launcher-entry update with count N
// (visible) for DESKTOP-ID, by default the desktop entry this process was launched from
// (GIO_LAUNCHED_DESKTOP_FILE); "title I TEXT" changes item I's title. Everything received is
// appended to FILE: "Activate I X Y", "ContextMenu I", "AboutToShow I", "GetLayout I",
// "Event I ID EVENT", "registered NAME" for an item another process registered with the watcher,
// and "ready" once everything is on the bus.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
Q_DECLARE_METATYPE(Pixmap)

struct ToolTip {
    QString icon;
    QList<Pixmap> pixmaps;
    QString title;
    QString description;
};
Q_DECLARE_METATYPE(ToolTip)

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};
Q_DECLARE_METATYPE(MenuNode)

QDBusArgument& operator<<(QDBusArgument& arg, const Pixmap& p)
{
    arg.beginStructure();
    arg << p.width << p.height << p.bytes;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, Pixmap& p)
{
    arg.beginStructure();
    arg >> p.width >> p.height >> p.bytes;
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const ToolTip& t)
{
    arg.beginStructure();
    arg << t.icon << t.pixmaps << t.title << t.description;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, ToolTip& t)
{
    arg.beginStructure();
    arg >> t.icon >> t.pixmaps >> t.title >> t.description;
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const MenuNode& node)
{
    arg.beginStructure();
    arg << node.id << node.properties;
    arg.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuNode& child : node.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuNode& node)
{
    arg.beginStructure();
    arg >> node.id >> node.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant v;
        arg >> v;
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemIface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

QString g_log;

void log(const QString& line)
{
    QFile f(g_log);
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        f.write(line.toUtf8() + '\n');
        f.flush();
    }
}

MenuNode row(int id, const QString& label, QVariantMap more = {})
{
    MenuNode n;
    n.id = id;
    n.properties = more;
    n.properties.insert(QStringLiteral("label"), label);
    return n;
}

MenuNode menuTree()
{
    MenuNode root;
    root.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    MenuNode separator;
    separator.id = 2;
    separator.properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    MenuNode more = row(4, QStringLiteral("_More"), {{QStringLiteral("children-display"), QStringLiteral("submenu")}});
    more.children.append(row(5, QStringLiteral("Deep")));
    root.children = {row(1, QStringLiteral("_Open")), separator,
        row(3, QStringLiteral("Disabled"), {{QStringLiteral("enabled"), false}}), more,
        row(6, QStringLiteral("Hidden"), {{QStringLiteral("visible"), false}}), row(7, QStringLiteral("_Quit"))};
    return root;
}

class Watcher final : public QDBusVirtualObject {
public:
    QStringList items;

    // Qt's own tray icons read the watcher through an introspecting proxy.
    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (member == QStringLiteral("RegisterStatusNotifierHost")) {
            connection.send(message.createReply());
            return true;
        }
        if (member == QStringLiteral("RegisterStatusNotifierItem") && message.arguments().size() == 1) {
            QString name = message.arguments().at(0).toString();
            if (name.startsWith(QLatin1Char('/')))
                name = message.service() + name;
            items.append(name);
            log(QStringLiteral("registered ") + name);
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == kProps && member == QStringLiteral("Get") && message.arguments().size() == 2) {
            const QString property = message.arguments().at(1).toString();
            QVariant value;
            if (property == QLatin1String("RegisteredStatusNotifierItems"))
                value = items;
            else if (property == QLatin1String("IsStatusNotifierHostRegistered"))
                value = true;
            else if (property == QLatin1String("ProtocolVersion"))
                value = 0;
            else
                return false;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (message.interface() == kProps && member == QStringLiteral("GetAll")) {
            connection.send(message.createReply(
                QVariant::fromValue(QVariantMap{{QStringLiteral("RegisteredStatusNotifierItems"), items}})));
            return true;
        }
        return false;
    }
};

class Item final : public QDBusVirtualObject {
public:
    int index = 0;
    QString kind;
    QString id;
    QString title;
    QString menuPath;

    bool hasMenu() const
    {
        return kind == QLatin1String("menu") || kind == QLatin1String("appindicator") || kind == QLatin1String("window");
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (kind == QLatin1String("hang"))
            return true; // never answered
        const QString member = message.member();
        const QString n = QString::number(index);
        if (message.path() == menuPath)
            return menu(message, connection);
        // The freedesktop item knows only its own interface name.
        const QString fdo = QStringLiteral("org.freedesktop.StatusNotifierItem");
        const bool wrongName = kind == QLatin1String("fdo")
            && (member == QStringLiteral("GetAll") ? message.arguments().value(0).toString() : message.interface())
                != fdo;
        if (wrongName) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), QStringLiteral("no")));
            return true;
        }
        if (message.interface() == kProps && member == QStringLiteral("GetAll")) {
            connection.send(message.createReply(QVariant::fromValue(properties())));
            return true;
        }
        if (member == QStringLiteral("Activate") && message.arguments().size() == 2) {
            if (kind == QLatin1String("menu") || kind == QLatin1String("appindicator")) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("no")));
                return true;
            }
            log(QStringLiteral("Activate ") + n + QLatin1Char(' ') + message.arguments().at(0).toString()
                + QLatin1Char(' ') + message.arguments().at(1).toString());
            connection.send(message.createReply());
            return true;
        }
        if (member == QStringLiteral("ContextMenu")) {
            log(QStringLiteral("ContextMenu ") + n);
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    QVariantMap properties() const
    {
        if (kind == QLatin1String("wrong"))
            return {{QStringLiteral("Id"), 12}, {QStringLiteral("Title"), QVariant::fromValue(QDBusObjectPath("/x"))},
                {QStringLiteral("ToolTip"), QStringLiteral("not a struct")},
                {QStringLiteral("ItemIsMenu"), QStringLiteral("yes")}, {QStringLiteral("Menu"), 3}};
        QVariantMap map{{QStringLiteral("Category"), QStringLiteral("Communications")},
            {QStringLiteral("Status"), QStringLiteral("Active")}, {QStringLiteral("Title"), title},
            {QStringLiteral("IconName"), QStringLiteral("mail-unread")}};
        if (!id.isEmpty())
            map.insert(QStringLiteral("Id"), id);
        if (hasMenu()) {
            map.insert(QStringLiteral("ItemIsMenu"), kind == QLatin1String("menu"));
            map.insert(QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(menuPath)));
        } else if (kind == QLatin1String("context")) {
            map.insert(QStringLiteral("ItemIsMenu"), true);
            map.insert(QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath("/NO_DBUSMENU")));
        } else {
            map.insert(QStringLiteral("ItemIsMenu"), false);
            map.insert(QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath("/NO_DBUSMENU")));
            map.insert(QStringLiteral("ToolTip"),
                QVariant::fromValue(ToolTip{QString(), {}, title, QStringLiteral("<b>Online</b>&nbsp;now")}));
        }
        return map;
    }

    bool menu(const QDBusMessage& message, const QDBusConnection& connection)
    {
        const QString member = message.member();
        const QString n = QString::number(index);
        if (member == QStringLiteral("AboutToShow")) {
            log(QStringLiteral("AboutToShow ") + n);
            connection.send(message.createReply(QVariant(false)));
            return true;
        }
        if (member == QStringLiteral("GetLayout") && !message.arguments().isEmpty()) {
            const int parent = message.arguments().at(0).toInt();
            log(QStringLiteral("GetLayout ") + n + (parent ? QLatin1Char(' ') + QString::number(parent) : QString()));
            // The submenu's rows come only when it is asked for itself, as many applications do.
            MenuNode tree = menuTree();
            if (parent == 4)
                tree = tree.children.at(3);
            else
                tree.children[3].children.clear();
            connection.send(message.createReply(QVariantList{uint(1), QVariant::fromValue(tree)}));
            return true;
        }
        if (member == QStringLiteral("Event") && message.arguments().size() == 4) {
            log(QStringLiteral("Event ") + n + QLatin1Char(' ') + message.arguments().at(0).toString()
                + QLatin1Char(' ') + message.arguments().at(1).toString());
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
    qDBusRegisterMetaType<Pixmap>();
    qDBusRegisterMetaType<QList<Pixmap>>();
    qDBusRegisterMetaType<ToolTip>();
    qDBusRegisterMetaType<MenuNode>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "fake_tray: no session bus\n");
        return 2;
    }
    const QStringList args = app.arguments();
    bool watcher = false;
    QString name;
    QStringList items;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--log") && i + 1 < args.size())
            g_log = args[++i];
        else if (args[i] == QLatin1String("--watcher"))
            watcher = true;
        else if (args[i] == QLatin1String("--item") && i + 1 < args.size())
            items.append(args[++i]);
        else if (args[i] == QLatin1String("--name") && i + 1 < args.size())
            name = args[++i];
    }
    Watcher watcherObject;
    if (watcher) {
        bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcherObject);
        if (!bus.registerService(kWatcher)) {
            std::fprintf(stderr, "fake_tray: watcher name taken\n");
            return 2;
        }
    }
    std::vector<std::unique_ptr<Item>> objects;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QStringList parts = items[i].split(QLatin1Char(':'));
        auto item = std::make_unique<Item>();
        item->index = int(i);
        item->kind = parts.value(0);
        item->id = parts.value(1);
        item->title = parts.value(2, item->kind);
        const QString path = QStringLiteral("/StatusNotifierItem/") + QString::number(i);
        item->menuPath = QStringLiteral("/MenuBar/") + QString::number(i);
        bus.registerVirtualObject(path, item.get());
        if (item->hasMenu())
            bus.registerVirtualObject(item->menuPath, item.get());
        QString registered = bus.baseService() + path;
        if (i == 0 && !name.isEmpty()) {
            // A well-known name stands for the object at the standard path.
            bus.registerService(name);
            bus.registerVirtualObject(QStringLiteral("/StatusNotifierItem"), item.get());
            registered = name;
        }
        QDBusMessage reg = QDBusMessage::createMethodCall(
            kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher, QStringLiteral("RegisterStatusNotifierItem"));
        reg << registered;
        if (watcher)
            watcherObject.items.append(registered);
        else if (bus.call(reg, QDBus::Block, 10000).type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "fake_tray: no watcher to register with\n");
            return 2;
        }
        objects.push_back(std::move(item));
    }

    const QString launched = QFileInfo(qEnvironmentVariable("GIO_LAUNCHED_DESKTOP_FILE")).completeBaseName();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        const QStringList lines = QString::fromUtf8(buffer, got).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.value(0) == QLatin1String("count") && words.size() >= 2) {
                const QString desktop = words.value(2, launched);
                QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/1"),
                    QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
                update << QStringLiteral("application://") + desktop + QStringLiteral(".desktop")
                       << QVariantMap{{QStringLiteral("count"), words[1].toLongLong()},
                              {QStringLiteral("count-visible"), true}};
                bus.send(update);
                log(QStringLiteral("sent count ") + words[1] + QLatin1Char(' ') + desktop);
            } else if (words.value(0) == QLatin1String("title") && words.size() >= 3) {
                const qsizetype i = words[1].toInt();
                if (i >= 0 && i < qsizetype(objects.size()))
                    objects[i]->title = words.mid(2).join(QLatin1Char(' '));
                log(QStringLiteral("title ") + words[1]);
            }
        }
    });
    log(QStringLiteral("ready"));
    return app.exec();
}
