// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SniMenuExtras.h"
#include "platform/linux/DBusValues.h"
#include "platform/linux/InstalledPrograms.h"

#include "platform/DesktopEntry.h"
#include "platform/linux/Xcb.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>

namespace kestrum {

namespace {

const QString kOwnId = QStringLiteral("org.kestrum.Kestrum");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QStringList kWatchers{
    QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("org.freedesktop.StatusNotifierWatcher")};
const QStringList kItemInterfaces{
    QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("org.freedesktop.StatusNotifierItem")};
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kLauncherInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
// Bounds on what one scan or one menu may bring in.
constexpr int kMaxItems = 256;
constexpr int kMaxMenuDepth = 8;
constexpr int kMaxMenuRows = 512;
constexpr int kMaxLazySubmenus = 32;

struct SniElement final : MenuExtraElement {
    QString service;
    QString path;
    QString interface;
    bool itemIsMenu = false;
    QString menuPath;
    QStringList actions;
};

QDBusConnection bus()
{
    return QDBusConnection::sessionBus();
}

QString capped(const QString& text, int max = SniMenuExtras::kMaxText)
{
    return text.size() > max ? text.left(max) : text;
}

std::optional<QString> stringValue(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->metaType().id() != QMetaType::QString)
        return std::nullopt;
    return capped(it->toString());
}

std::optional<QString> tooltipPart(const QVariantMap& map, bool wantDescription)
{
    const auto it = map.constFind(QStringLiteral("ToolTip"));
    if (it == map.constEnd() || !it->canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument arg = it->value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("(sa(iiay)ss)"))
        return std::nullopt;
    QString icon, title, description;
    arg.beginStructure();
    arg >> icon;
    arg.beginArray();
    while (!arg.atEnd()) {
        int w = 0, h = 0;
        QByteArray bytes;
        arg.beginStructure();
        arg >> w >> h >> bytes;
        arg.endStructure();
    }
    arg.endArray();
    arg >> title >> description;
    arg.endStructure();
    return wantDescription ? capped(SniMenuExtras::plainText(description)) : capped(title);
}

bool parseMenu(const QDBusArgument& arg, MenuExtraMenuItem& out, int depth, int& rows)
{
    if (arg.currentSignature() != QLatin1String("(ia{sv}av)"))
        return false;
    QVariantMap props;
    arg.beginStructure();
    arg >> out.id >> props;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        const QVariant inner = child.variant();
        if (depth >= kMaxMenuDepth || rows >= kMaxMenuRows || !inner.canConvert<QDBusArgument>())
            continue;
        MenuExtraMenuItem item;
        ++rows;
        if (parseMenu(inner.value<QDBusArgument>(), item, depth + 1, rows))
            out.children.append(item);
    }
    arg.endArray();
    arg.endStructure();
    const auto text = [&props](const char* key) {
        const QVariant v = props.value(QLatin1String(key));
        return v.metaType().id() == QMetaType::QString ? capped(v.toString(), 512) : QString();
    };
    const auto flag = [&props](const char* key, bool fallback) {
        const QVariant v = props.value(QLatin1String(key));
        return v.metaType().id() == QMetaType::Bool ? v.toBool() : fallback;
    };
    out.label = text("label");
    out.separator = text("type") == QLatin1String("separator");
    out.enabled = flag("enabled", true);
    out.visible = flag("visible", true);
    out.toggleType = text("toggle-type");
    const QVariant state = props.value(QStringLiteral("toggle-state"));
    out.toggleState = state.metaType().id() == QMetaType::Int ? state.toInt() : 0;
    out.iconName = text("icon-name");
    out.submenu = text("children-display") == QLatin1String("submenu");
    return true;
}

QDBusMessage call(const QDBusMessage& message, int timeoutMs)
{
    return bus().call(message, QDBus::Block, timeoutMs);
}

bool succeeded(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The part of an item's menu below `parentId`, after telling the item it is about to show.
std::optional<MenuExtraMenuItem> menuLayoutOf(const SniElement& e, int parentId, int& rows, int timeoutMs)
{
    QDBusMessage about
        = QDBusMessage::createMethodCall(e.service, e.menuPath, kMenuInterface, QStringLiteral("AboutToShow"));
    about << parentId;
    call(about, timeoutMs);
    QDBusMessage layout
        = QDBusMessage::createMethodCall(e.service, e.menuPath, kMenuInterface, QStringLiteral("GetLayout"));
    layout << parentId << -1 << QStringList();
    const QDBusMessage reply = call(layout, timeoutMs);
    if (!succeeded(reply) || reply.arguments().size() != 2)
        return std::nullopt;
    return SniMenuExtras::menuLayout(reply.arguments().at(1), rows);
}

} // namespace

QVariantMap SniMenuExtras::itemProperties(const QVariant& reply)
{
    return dbus::dictionaryOf(reply);
}

std::optional<QString> SniMenuExtras::toolTipPart(const QVariantMap& properties, bool description)
{
    return tooltipPart(properties, description);
}

std::optional<MenuExtraMenuItem> SniMenuExtras::menuLayout(const QVariant& layout, int& rows)
{
    if (!layout.canConvert<QDBusArgument>())
        return std::nullopt;
    MenuExtraMenuItem item;
    if (!parseMenu(layout.value<QDBusArgument>(), item, 0, rows))
        return std::nullopt;
    return item;
}

SniMenuExtras::SniMenuExtras()
    : SniMenuExtras([] {
        Options options;
        options.windowClasses = windowClassesOf;
        return options;
    }())
{
}

SniMenuExtras::SniMenuExtras(Options options)
    : m_options(std::move(options))
    , m_folders(m_options.applicationFolders.isEmpty()
              ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)
              : m_options.applicationFolders)
{
    if (m_options.locale.isEmpty())
        m_options.locale = DesktopEntry::messagesLocale();
    // The broadcast that docks read unread counts from; any path, any sender.
    bus().connect(QString(), QString(), kLauncherInterface, QStringLiteral("Update"), this,
        SLOT(launcherUpdate(QString, QVariantMap, QDBusMessage)));
}

SniMenuExtras::~SniMenuExtras()
{
    bus().disconnect(QString(), QString(), kLauncherInterface, QStringLiteral("Update"), this,
        SLOT(launcherUpdate(QString, QVariantMap, QDBusMessage)));
}

bool SniMenuExtras::isTrusted()
{
    // The session bus asks no permission of its clients.
    return bus().isConnected();
}

std::optional<QString> SniMenuExtras::ownBundleId()
{
    return kOwnId;
}

bool SniMenuExtras::isDesktopId(const QString& id)
{
    return appidentity::isDesktopId(id);
}

QString SniMenuExtras::plainText(const QString& markup)
{
    QString out;
    out.reserve(markup.size());
    bool inTag = false;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup.at(i);
        if (inTag) {
            if (c == QLatin1Char('>'))
                inTag = false;
            continue;
        }
        if (c == QLatin1Char('<')) {
            // A line break or paragraph reads as a blank.
            const QStringView rest = QStringView(markup).mid(i + 1, 3);
            if (rest.startsWith(QLatin1String("br"), Qt::CaseInsensitive)
                || rest.startsWith(QLatin1String("p"), Qt::CaseInsensitive))
                out.append(QLatin1Char(' '));
            inTag = true;
            continue;
        }
        out.append(c);
    }
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
        {"&amp;", "&"}, // last, so "&amp;lt;" stays "&lt;"
    };
    for (const auto& [entity, text] : entities)
        out.replace(QLatin1String(entity), QLatin1String(text));
    return out.simplified();
}

std::optional<QString> SniMenuExtras::applicationIdForPid(qint64 pid, const QString& procRoot,
    const QList<InstalledProgram>& installed, const QString& itemId, const QStringList& windowClasses)
{
    return appidentity::resolve(pid, procRoot, installed, itemId, windowClasses);
}

QList<InstalledProgram> SniMenuExtras::installedPrograms()
{
    return m_installed.programs(m_folders, m_options.locale);
}

std::optional<QString> SniMenuExtras::desktopEntryPath(const QString& id) const
{
    return installed::entryPath(m_folders, id);
}

std::optional<QString> SniMenuExtras::itemId(const QString& service, const QString& path)
{
    for (const QString& interface : kItemInterfaces) {
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, kProperties, QStringLiteral("Get"));
        get << interface << QStringLiteral("Id");
        const QDBusMessage reply = call(get, m_options.timeoutMs);
        if (!succeeded(reply) || reply.arguments().size() != 1)
            continue;
        const QVariant value = reply.arguments().at(0).value<QDBusVariant>().variant();
        if (value.metaType().id() == QMetaType::QString)
            return capped(value.toString(), kMaxIdentifier);
    }
    return std::nullopt;
}

std::optional<SniMenuExtras::Peer> SniMenuExtras::peer(const QString& uniqueName, const std::function<QString()>& item)
{
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_peers.constFind(uniqueName);
        if (it != m_peers.constEnd())
            return *it;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixProcessID"));
    ask << uniqueName;
    const QDBusMessage reply = call(ask, m_options.timeoutMs);
    if (!succeeded(reply) || reply.arguments().size() != 1
        || reply.arguments().at(0).metaType().id() != QMetaType::UInt)
        return std::nullopt;
    Peer found;
    found.pid = reply.arguments().at(0).toUInt();
    const QStringList classes = m_options.windowClasses ? m_options.windowClasses(found.pid) : QStringList();
    found.appId = applicationIdForPid(found.pid, m_options.procRoot, installedPrograms(), item ? item() : QString(), classes);
    QMutexLocker lock(&m_mutex);
    if (m_peers.size() > 4096)
        m_peers.clear();
    m_peers.insert(uniqueName, found);
    return found;
}

QList<MenuExtraApp> SniMenuExtras::runningApplications()
{
    QStringList registered;
    for (const QString& watcher : kWatchers) {
        QDBusMessage get = QDBusMessage::createMethodCall(watcher, kWatcherPath, kProperties, QStringLiteral("Get"));
        get << watcher << QStringLiteral("RegisteredStatusNotifierItems");
        // Reading the list must not start a watcher: without one the desktop shows no tray.
        get.setAutoStartService(false);
        const QDBusMessage reply = call(get, m_options.timeoutMs);
        if (!succeeded(reply) || reply.arguments().size() != 1)
            continue;
        const QVariant value = reply.arguments().at(0).value<QDBusVariant>().variant();
        if (value.metaType().id() != QMetaType::QStringList)
            continue;
        registered = value.toStringList();
        break;
    }
    QList<MenuExtraApp> apps;
    QHash<qint64, qsizetype> byPid;
    const qint64 own = QCoreApplication::applicationPid();
    for (const QString& entry : registered.mid(0, kMaxItems)) {
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        const QString service = slash < 0 ? entry : entry.left(slash);
        const QString path = slash < 0 ? QStringLiteral("/StatusNotifierItem") : entry.mid(slash);
        if (service.isEmpty())
            continue;
        QString unique = service;
        if (!service.startsWith(QLatin1Char(':'))) {
            QDBusMessage owner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                QStringLiteral("GetNameOwner"));
            owner << service;
            const QDBusMessage reply = call(owner, m_options.timeoutMs);
            if (!succeeded(reply) || reply.arguments().size() != 1)
                continue;
            unique = reply.arguments().at(0).toString();
        }
        const auto who = peer(unique, [this, &service, &path] { return itemId(service, path).value_or(QString()); });
        // Without a process there is no owning application; our own items are not other apps'.
        if (!who || who->pid == own)
            continue;
        const QString handle = unique + QLatin1Char(' ') + path;
        const auto at = byPid.constFind(who->pid);
        if (at != byPid.constEnd()) {
            apps[*at].handles.append(handle);
            continue;
        }
        MenuExtraApp app;
        app.pid = who->pid;
        app.bundleId = who->appId;
        if (who->appId)
            app.name = installed::name(m_folders, *who->appId, m_options.locale);
        app.handles.append(handle);
        byPid.insert(app.pid, apps.size());
        apps.append(app);
    }
    return apps;
}

std::optional<QString> SniMenuExtras::unreadPhrase(const QString& appId)
{
    QList<Launcher> records;
    {
        QMutexLocker lock(&m_mutex);
        records = m_launchers.value(appId);
    }
    // Only the application itself speaks for its count.
    for (auto it = records.crbegin(); it != records.crend(); ++it) {
        const auto sender = peer(it->sender, {});
        if (!sender || sender->appId != appId)
            continue;
        if (!it->visible || !it->count || *it->count < 0)
            return std::nullopt;
        return QString::number(*it->count) + QStringLiteral(" unread notifications");
    }
    return std::nullopt;
}

std::optional<QList<MenuExtraReading>> SniMenuExtras::extras(const MenuExtraApp& app)
{
    if (app.handles.isEmpty())
        return std::nullopt;
    struct Pending {
        QString service;
        QString path;
        QDBusPendingCall call;
    };
    // Every item of the application is asked at once; a hung one costs one time-out, not one each.
    const auto getAll = [this](const QString& service, const QString& path, const QString& interface) {
        QDBusMessage msg = QDBusMessage::createMethodCall(service, path, kProperties, QStringLiteral("GetAll"));
        msg << interface;
        return bus().asyncCall(msg, m_options.timeoutMs);
    };
    QList<Pending> pending;
    for (const QString& handle : app.handles) {
        const qsizetype blank = handle.indexOf(QLatin1Char(' '));
        const QString service = handle.left(blank);
        const QString path = handle.mid(blank + 1);
        pending.append({service, path, getAll(service, path, kItemInterfaces.at(0))});
    }
    const auto phrase = app.bundleId ? unreadPhrase(*app.bundleId) : std::nullopt;
    QList<MenuExtraReading> readings;
    for (Pending& p : pending) {
        MenuExtraReading reading;
        p.call.waitForFinished();
        QDBusMessage reply = p.call.reply();
        QString interface = kItemInterfaces.at(0);
        QVariantMap map;
        if (succeeded(reply) && reply.arguments().size() == 1)
            map = itemProperties(reply.arguments().at(0));
        // Items of the freedesktop name answer the first interface with nothing or with an error
        // about it; one that did not answer in time is not asked again.
        const bool otherInterface
            = succeeded(reply) || reply.errorName() == kInvalidArgs || reply.errorName() == kUnknownInterface;
        if (map.isEmpty() && otherInterface) {
            interface = kItemInterfaces.at(1);
            QDBusPendingCall again = getAll(p.service, p.path, interface);
            again.waitForFinished();
            reply = again.reply();
            if (succeeded(reply) && reply.arguments().size() == 1)
                map = itemProperties(reply.arguments().at(0));
        }
        if (map.isEmpty()) {
            readings.append(reading); // no action names: skipped, but it keeps its place
            continue;
        }
        auto element = std::make_shared<SniElement>();
        element->service = p.service;
        element->path = p.path;
        element->interface = interface;
        const QVariant isMenu = map.value(QStringLiteral("ItemIsMenu"));
        element->itemIsMenu = isMenu.metaType().id() == QMetaType::Bool && isMenu.toBool();
        const QVariant menu = map.value(QStringLiteral("Menu"));
        if (menu.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
            const QString menuPath = menu.value<QDBusObjectPath>().path();
            // "/NO_DBUSMENU" is how some toolkits say there is none.
            if (!menuPath.isEmpty() && menuPath != QLatin1String("/") && menuPath != QLatin1String("/NO_DBUSMENU"))
                element->menuPath = menuPath;
        }
        // Pressing an extra opens its own menu. A tray's left click (Activate) mostly shows or
        // hides the main window instead, so it is only what an item without a menu offers.
        const bool hasMenu = element->itemIsMenu || !element->menuPath.isEmpty();
        element->actions = QStringList{hasMenu ? kShowMenuAction : kPressAction};
        reading.actions = element->actions;
        if (const auto id = stringValue(map, QStringLiteral("Id")))
            reading.identifier = capped(*id, kMaxIdentifier);
        reading.title = stringValue(map, QStringLiteral("Title"));
        reading.description = toolTipPart(map, false);
        reading.help = toolTipPart(map, true);
        // The launcher's exact count goes first: the counter rule takes the first count it finds.
        if (phrase)
            reading.help
                = reading.help && !reading.help->isEmpty() ? *phrase + QStringLiteral(" · ") + *reading.help : *phrase;
        reading.element = element;
        readings.append(reading);
    }
    return readings;
}

std::optional<QStringList> SniMenuExtras::actionNames(const MenuExtraElementRef& element)
{
    const auto* e = dynamic_cast<const SniElement*>(element.get());
    if (!e)
        return std::nullopt;
    return e->actions;
}

MenuExtraPress SniMenuExtras::perform(const MenuExtraElementRef& element, const QString& action)
{
    const auto* e = dynamic_cast<const SniElement*>(element.get());
    if (!e)
        return {1, std::nullopt};
    if (action == kPressAction && !e->itemIsMenu) {
        QDBusMessage activate
            = QDBusMessage::createMethodCall(e->service, e->path, e->interface, QStringLiteral("Activate"));
        activate << 0 << 0;
        const QDBusMessage reply = call(activate, m_options.timeoutMs);
        if (succeeded(reply))
            return {0, std::nullopt, true};
        // Items that only have a menu say so by not knowing the method.
        if (reply.errorName() != kUnknownMethod)
            return {1, std::nullopt};
    }
    if (!e->menuPath.isEmpty()) {
        int rows = 0;
        auto root = menuLayoutOf(*e, 0, rows, m_options.timeoutMs);
        if (!root)
            return {1, std::nullopt};
        // Many applications fill a submenu only when it is about to show.
        int asked = 0;
        std::function<void(MenuExtraMenuItem&, int)> fillSubmenus = [&](MenuExtraMenuItem& item, int depth) {
            for (MenuExtraMenuItem& child : item.children) {
                if (child.submenu && child.children.isEmpty() && asked < kMaxLazySubmenus && depth < kMaxMenuDepth) {
                    ++asked;
                    if (auto filled = menuLayoutOf(*e, child.id, rows, m_options.timeoutMs))
                        child.children = filled->children;
                }
                fillSubmenus(child, depth + 1);
            }
        };
        fillSubmenus(*root, 0);
        return {0, root};
    }
    QDBusMessage context
        = QDBusMessage::createMethodCall(e->service, e->path, e->interface, QStringLiteral("ContextMenu"));
    context << 0 << 0;
    return {succeeded(call(context, m_options.timeoutMs)) ? 0 : 1, std::nullopt};
}

void SniMenuExtras::menuItemChosen(const MenuExtraElementRef& element, int itemId)
{
    const auto* e = dynamic_cast<const SniElement*>(element.get());
    if (!e || e->menuPath.isEmpty())
        return;
    QDBusMessage event
        = QDBusMessage::createMethodCall(e->service, e->menuPath, kMenuInterface, QStringLiteral("Event"));
    event << itemId << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString()))
          << uint(QDateTime::currentSecsSinceEpoch());
    // Nothing waits for the answer: the panel must not hang on a slow item.
    bus().asyncCall(event, m_options.timeoutMs);
}

QString SniMenuExtras::iconForApplication(const QString& bundleId)
{
    const auto file = desktopEntryPath(bundleId);
    if (!file)
        return {};
    const auto entry = DesktopEntry::read(*file, m_options.locale);
    return entry ? entry->icon : QString();
}

void SniMenuExtras::launcherUpdate(const QString& appUri, const QVariantMap& properties, const QDBusMessage& message)
{
    const QString prefix = QStringLiteral("application://");
    if (!appUri.startsWith(prefix))
        return;
    const auto id = DesktopEntry::idOfFile(appUri.mid(prefix.size()));
    if (!id || !isDesktopId(*id))
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_launchers.contains(*id) && m_launchers.size() >= 1024)
        return;
    QList<Launcher>& records = m_launchers[*id];
    Launcher launcher;
    launcher.sender = message.service();
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].sender == launcher.sender) {
            launcher = records.takeAt(i);
            break;
        }
    }
    if (records.size() >= 8)
        records.removeFirst();
    const QVariant count = properties.value(QStringLiteral("count"));
    switch (count.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        launcher.count = count.toLongLong();
        break;
    default:
        break;
    }
    const QVariant visible = properties.value(QStringLiteral("count-visible"));
    if (visible.metaType().id() == QMetaType::Bool)
        launcher.visible = visible.toBool();
    records.append(launcher);
}

} // namespace kestrum
