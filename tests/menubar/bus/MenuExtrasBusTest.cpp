// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/MenuBarApps.h"
#include "menubar/ui/ExtraMenu.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SniMenuExtras.h"
#include "platform/linux/ThreadQueueFactory.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimWindowing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kestrum;

namespace {

constexpr int kDeadline = 15000;

// A byte string with the NULs inside it.
template <std::size_t N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

QStringList registeredItems()
{
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
        QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("RegisteredStatusNotifierItems");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().toStringList();
}

QStringList labels(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out.append(a->isSeparator() ? QStringLiteral("--")
                                    : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return out;
}

// Sees the launcher-entry broadcasts on the same connection as the backend, so once it has seen
// one, the backend has too.
class UpdateListener final : public QObject {
    Q_OBJECT

public:
    UpdateListener()
    {
        QDBusConnection::sessionBus().connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
            QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
    }
    int seen = 0;

public Q_SLOTS:
    void update(const QString&, const QVariantMap&) { ++seen; }
};

class MenuExtrasBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("applications"))));
        desktop(QStringLiteral("org.example.Chat"), QStringLiteral("Chat Central"));
        desktop(QStringLiteral("org.example.Mail"), QStringLiteral("Mailbox"));
        // The first owns the watcher; the second registers with it.
        start(chat, QStringLiteral("chat.log"), QStringLiteral("org.example.Chat"),
            {QStringLiteral("--watcher"), QStringLiteral("--name"), QStringLiteral("org.kde.StatusNotifierItem-chat-1"),
                QStringLiteral("--item"), QStringLiteral("activate:chat-status:Chat")});
        start(mail, QStringLiteral("mail.log"), QStringLiteral("org.example.Mail"),
            {QStringLiteral("--item"), QStringLiteral("menu")});
        ASSERT_TRUE(QTest::qWaitFor([] { return registeredItems().size() == 2; }, kDeadline));
        backend = makeBackend(5000);
        store = std::make_unique<MenuBarApps>(defaults, *backend, scheduler, queues);
        store->setStatusItems(&items);
        store->setStarted(true);
    }
    void TearDown() override
    {
        store.reset();
        for (QProcess* p : {&chat, &mail, &other}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(10000);
            }
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return !QDBusConnection::sessionBus()
                            .interface()
                            ->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"))
                            .value();
            },
            kDeadline));
    }

    std::unique_ptr<SniMenuExtras> makeBackend(int timeoutMs)
    {
        SniMenuExtras::Options options;
        options.timeoutMs = timeoutMs;
        options.applicationFolders = {dir.filePath(QStringLiteral("applications"))};
        options.locale = QStringLiteral("C");
        return std::make_unique<SniMenuExtras>(options);
    }

    void desktop(const QString& id, const QString& name)
    {
        QFile f(dir.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nIcon=" + id.toUtf8() + "\nExec=true\n");
    }

    // A fake tray process launched as if from the desktop entry `id`; waits until it is on the bus.
    void start(QProcess& p, const QString& logName, const QString& id, const QStringList& args)
    {
        const QString log = dir.filePath(logName);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"),
            dir.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop")));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(KESTRUM_FAKE_TRAY), QStringList{QStringLiteral("--log"), log} + args);
        ASSERT_TRUE(p.waitForStarted(kDeadline));
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged(logName).contains(QStringLiteral("ready")); }, kDeadline))
            << "the fake tray did not come up";
    }

    QStringList logged(const QString& logName) const
    {
        QFile f(dir.filePath(logName));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // One scan through the store, waited for.
    void scan()
    {
        store->refresh();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !store->scanning(); }, kDeadline));
    }

    const MenuBarEntry* entry(const QString& id) const
    {
        for (const MenuBarEntry& e : store->entries())
            if (e.id == id)
                return &e;
        return nullptr;
    }

    QTemporaryDir dir;
    QProcess chat;
    QProcess mail;
    QProcess other;
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("bus"));
    QtScheduler scheduler;
    ThreadQueueFactory queues;
    SimStatusItems items;
    std::unique_ptr<SniMenuExtras> backend;
    std::unique_ptr<MenuBarApps> store;
};

TEST_F(MenuExtrasBusTest, TheScanListsOtherAppsIconsUnderTheirDesktopNames)
{
    store->setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->scanning(); }, kDeadline));
    ASSERT_EQ(store->entries().size(), 2) << store->message().toStdString();
    EXPECT_EQ(store->message(), QStringLiteral("2 bedienbare Symbole gefunden."));
    const MenuBarEntry& first = store->entries()[0];
    EXPECT_EQ(first.id, QStringLiteral("org.example.Chat:chat-status"));
    EXPECT_EQ(first.appID, QStringLiteral("org.example.Chat"));
    EXPECT_EQ(first.name, QStringLiteral("Chat Central"));
    EXPECT_EQ(first.detail, QStringLiteral("Chat"));
    EXPECT_EQ(first.notificationLabel, QStringLiteral("Chat · Chat · Online now")) << "markup is stripped";
    const MenuBarEntry& second = store->entries()[1];
    EXPECT_EQ(second.id, QStringLiteral("org.example.Mail:item-0"));
    EXPECT_EQ(second.name, QStringLiteral("Mailbox"));
    EXPECT_EQ(second.detail, QStringLiteral("menu"));
    EXPECT_EQ(backend->iconForApplication(QStringLiteral("org.example.Mail")), QStringLiteral("org.example.Mail"));
    EXPECT_EQ(backend->iconForApplication(QStringLiteral("../org.example.Mail")), QString());
}

TEST_F(MenuExtrasBusTest, OpeningActivatesOrShowsTheMenuAndSendsTheClick)
{
    store->setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->scanning(); }, kDeadline));
    ASSERT_EQ(store->entries().size(), 2);
    const MenuBarEntry chatEntry = store->entries()[0];
    const MenuBarEntry mailEntry = store->entries()[1];
    store->setSelected(chatEntry.id, true);
    store->setSelected(mailEntry.id, true);

    store->open(chatEntry);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return logged(QStringLiteral("chat.log")).contains(QStringLiteral("Activate 0 0 0")); }, kDeadline));
    // The application acted on the press; no menu opened, and the text does not claim one.
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->message() == menuapps::kActivatedText; }, kDeadline));

    QMenu* shown = nullptr;
    backend->presentMenu = [&shown](const MenuExtraMenuItem& menu, std::function<void(int)> chosen) {
        shown = buildExtraMenu(menu, std::move(chosen));
        return true;
    };
    store->open(mailEntry);
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown != nullptr; }, kDeadline));
    std::unique_ptr<QMenu> menu(shown);
    EXPECT_TRUE(QTest::qWaitFor([this] { return store->message() == menuapps::kOpenedText; }, kDeadline));
    EXPECT_EQ(logged(QStringLiteral("mail.log")).mid(1, 2),
        (QStringList{QStringLiteral("AboutToShow 0"), QStringLiteral("GetLayout 0")}));
    EXPECT_FALSE(logged(QStringLiteral("mail.log")).join(QLatin1Char('|')).contains(QStringLiteral("Activate")));
    EXPECT_EQ(labels(menu.get()),
        (QStringList{QStringLiteral("&Open"), QStringLiteral("--"), QStringLiteral("Disabled (off)"),
            QStringLiteral("&More"), QStringLiteral("&Quit")}));
    ASSERT_NE(menu->actions().at(3)->menu(), nullptr);
    EXPECT_EQ(labels(menu->actions().at(3)->menu()), QStringList{QStringLiteral("Deep")})
        << "the submenu is asked for its rows";
    menu->actions().last()->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return logged(QStringLiteral("mail.log")).contains(QStringLiteral("Event 0 7 clicked")); },
        kDeadline));
}

// A Qt program's tray icon exports a menu beside a left click that shows or hides its window:
// the tile shows the menu and never activates the icon.
TEST_F(MenuExtrasBusTest, AnIconWithAMenuAndAWindowOpensItsMenu)
{
    desktop(QStringLiteral("org.example.Clips"), QStringLiteral("Clips"));
    start(other, QStringLiteral("clips.log"), QStringLiteral("org.example.Clips"),
        {QStringLiteral("--item"), QStringLiteral("window:clips")});
    ASSERT_TRUE(QTest::qWaitFor([] { return registeredItems().size() == 3; }, kDeadline));
    store->setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->scanning(); }, kDeadline));
    const MenuBarEntry* clips = entry(QStringLiteral("org.example.Clips:clips"));
    ASSERT_NE(clips, nullptr) << store->message().toStdString();
    store->setSelected(clips->id, true);
    QMenu* shown = nullptr;
    backend->presentMenu = [&shown](const MenuExtraMenuItem& menu, std::function<void(int)> chosen) {
        shown = buildExtraMenu(menu, std::move(chosen));
        return true;
    };
    store->open(*clips);
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown != nullptr; }, kDeadline));
    std::unique_ptr<QMenu> menu(shown);
    EXPECT_TRUE(QTest::qWaitFor([this] { return store->message() == menuapps::kOpenedText; }, kDeadline));
    EXPECT_TRUE(logged(QStringLiteral("clips.log")).contains(QStringLiteral("GetLayout 0")));
    EXPECT_FALSE(logged(QStringLiteral("clips.log")).join(QLatin1Char('|')).contains(QStringLiteral("Activate")));
}

TEST_F(MenuExtrasBusTest, ARisingLauncherCountRaisesOneNotice)
{
    defaults->setBool(kMenuAppsNotificationsEnabledKey, true);
    store = std::make_unique<MenuBarApps>(defaults, *backend, scheduler, queues);
    store->setStatusItems(&items);
    store->setStarted(true);
    QList<qint64> notices;
    store->onNotification = [&notices](const MenuBarEntry& e, qint64 n) {
        if (e.appID == QLatin1String("org.example.Chat"))
            notices.append(n);
    };
    store->setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->scanning(); }, kDeadline));
    const QString id = QStringLiteral("org.example.Chat:chat-status");
    store->setSelected(id, true);
    store->setNotifications(id, true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->scanning(); }, kDeadline));

    const auto scanUntil = [this, &id](const QString& phrase) {
        return QTest::qWaitFor(
            [&] {
                scan();
                const MenuBarEntry* e = entry(id);
                return e && e->notificationLabel.contains(phrase);
            },
            kDeadline);
    };
    chat.write("count 3\n");
    ASSERT_TRUE(scanUntil(QStringLiteral("3 unread notifications")));
    EXPECT_TRUE(notices.isEmpty()) << "the first reading is the baseline";
    chat.write("count 5\n");
    ASSERT_TRUE(scanUntil(QStringLiteral("5 unread notifications")));
    scan();
    EXPECT_EQ(notices, QList<qint64>{5});

    // Another application cannot speak for this one's count, nor drown it.
    UpdateListener listener;
    start(other, QStringLiteral("other.log"), QStringLiteral("org.example.Mail"), {});
    other.write("count 40 org.example.Chat\n");
    ASSERT_TRUE(QTest::qWaitFor([&listener] { return listener.seen > 0; }, kDeadline));
    scan();
    EXPECT_EQ(entry(id)->notificationLabel, QStringLiteral("Chat · Chat · 5 unread notifications · Online now"));
    EXPECT_EQ(notices, QList<qint64>{5});
}

TEST_F(MenuExtrasBusTest, MisbehavingItemsAreLeftOutWithoutHanging)
{
    QProcess odd;
    start(odd, QStringLiteral("odd.log"), QStringLiteral("org.example.Mail"),
        {QStringLiteral("--item"), QStringLiteral("wrong"), QStringLiteral("--item"), QStringLiteral("hang")});
    ASSERT_TRUE(QTest::qWaitFor([] { return registeredItems().size() == 4; }, kDeadline));
    auto quick = makeBackend(1000);
    MenuExtraApp oddApp;
    for (const MenuExtraApp& app : quick->runningApplications())
        if (app.pid == odd.processId())
            oddApp = app;
    ASSERT_EQ(oddApp.handles.size(), 2);
    const auto readings = quick->extras(oddApp);
    ASSERT_TRUE(readings.has_value());
    ASSERT_EQ(readings->size(), 2);
    // Wrong types count as absent; the silent item offers no actions and is skipped.
    const MenuExtraReading& wrong = readings->at(0);
    ASSERT_TRUE(wrong.actions.has_value());
    EXPECT_EQ(*wrong.actions, QStringList{kPressAction});
    EXPECT_FALSE(wrong.identifier.has_value());
    EXPECT_FALSE(wrong.title.has_value());
    EXPECT_FALSE(wrong.description.has_value());
    EXPECT_FALSE(readings->at(1).actions.has_value());
    odd.terminate();
    odd.waitForFinished(10000);
}

// What a desktop's tray does on a click, item by item; an item that has gone fails the press.
TEST_F(MenuExtrasBusTest, PressesAsATrayDoesThem)
{
    QProcess odd;
    start(odd, QStringLiteral("odd.log"), QStringLiteral("org.example.Mail"),
        {QStringLiteral("--item"), QStringLiteral("appindicator"), QStringLiteral("--item"), QStringLiteral("context"),
            QStringLiteral("--item"), QStringLiteral("fdo"), QStringLiteral("--item"), QStringLiteral("window")});
    ASSERT_TRUE(QTest::qWaitFor([] { return registeredItems().size() == 6; }, kDeadline));
    MenuExtraApp oddApp;
    for (const MenuExtraApp& app : backend->runningApplications())
        if (app.pid == odd.processId())
            oddApp = app;
    const auto readings = backend->extras(oddApp);
    ASSERT_TRUE(readings.has_value());
    ASSERT_EQ(readings->size(), 4);
    // An item with a menu offers only the menu: its Activate mostly shows or hides a window.
    struct Case {
        const char* what;
        int index;
        QString action;
        QString logged;
        bool menu;
    };
    const Case cases[] = {
        {"Activate unknown: the item's dbusmenu", 0, kShowMenuAction, QStringLiteral("GetLayout 0"), true},
        {"a menu without a dbusmenu: ContextMenu", 1, kShowMenuAction, QStringLiteral("ContextMenu 1"), false},
        {"the freedesktop interface name, no menu: Activate", 2, kPressAction, QStringLiteral("Activate 2 0 0"), false},
        {"a dbusmenu and a working Activate: the menu", 3, kShowMenuAction, QStringLiteral("GetLayout 3"), true},
    };
    for (const Case& c : cases) {
        const MenuExtraReading& r = readings->at(c.index);
        ASSERT_TRUE(r.actions.has_value()) << c.what;
        EXPECT_EQ(*r.actions, QStringList{c.action}) << c.what;
        const MenuExtraPress press = backend->perform(r.element, c.action);
        EXPECT_EQ(press.code, 0) << c.what;
        EXPECT_EQ(press.menu.has_value(), c.menu) << c.what;
        if (press.menu) {
            EXPECT_EQ(press.menu->children.size(), 6) << c.what;
            EXPECT_EQ(press.menu->children.at(3).children.size(), 1) << c.what << ": the submenu";
        }
        EXPECT_TRUE(logged(QStringLiteral("odd.log")).contains(c.logged)) << c.what;
    }
    EXPECT_FALSE(logged(QStringLiteral("odd.log")).contains(QStringLiteral("Activate 3 0 0")));
    odd.terminate();
    ASSERT_TRUE(odd.waitForFinished(10000));
    EXPECT_NE(backend->perform(readings->at(1).element, kPressAction).code, 0) << "the item has gone";
}

TEST(SniMenuExtrasTest, ApplicationIdOfAProcess)
{
    QTemporaryDir proc;
    ASSERT_TRUE(proc.isValid());
    struct Case {
        const char* what;
        QByteArray cgroup;
        QByteArray flatpak;
        QByteArray environ;
        std::optional<QString> id;
    };
    const Case cases[] = {
        {"systemd scope with launcher", "0::/user.slice/app.slice/app-gnome-org.example.Chat-4711.scope\n", {}, {},
            QStringLiteral("org.example.Chat")},
        {"service with escaped dash", "0::/app.slice/app-org.example.My\\x2dMail@ab12.service\n", {}, {},
            QStringLiteral("org.example.My-Mail")},
        {"scope of an uninstalled app falls through", "0::/app.slice/app-gnome-org.unknown-1.scope\n", {},
            raw("GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.example.Chat.desktop\0"),
            QStringLiteral("org.example.Chat")},
        {"flatpak", "0::/\n", "[Application]\nname=org.example.Flat\n", {}, QStringLiteral("org.example.Flat")},
        {"launcher environment", "0::/\n", {}, raw("A=1\0BAMF_DESKTOP_FILE_HINT=/x/org.example.Chat.desktop\0"),
            QStringLiteral("org.example.Chat")},
        {"a path in the id is refused", "0::/\n", "[Application]\nname=../../etc\n", {}, std::nullopt},
    };
    const QList<InstalledProgram> installed{InstalledProgram{QStringLiteral("org.example.Chat"), {}, {}},
        InstalledProgram{QStringLiteral("org.example.My-Mail"), {}, {}}};
    qint64 pid = 100;
    for (const Case& c : cases) {
        const QString base = proc.filePath(QString::number(++pid));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/root")));
        const auto write = [&base](const QString& name, const QByteArray& bytes) {
            QFile f(base + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("/cgroup"), c.cgroup);
        if (!c.flatpak.isEmpty())
            write(QStringLiteral("/root/.flatpak-info"), c.flatpak);
        write(QStringLiteral("/environ"), c.environ);
        EXPECT_EQ(SniMenuExtras::applicationIdForPid(pid, proc.path(), installed), c.id) << c.what;
    }
}

TEST(SniMenuExtrasTest, TheSameProgramIsTheSameApplicationHoweverItWasStarted)
{
    // A tray program started from a shell, from its desktop entry or from a terminal that was
    // itself started from an entry; an interpreter running a tray script; and programs that only
    // their windows or their tray item's own Id tell apart.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    for (const char* program : {"keepassxc", "python3.11", "tray.py", "wrapped-bin", "other"}) {
        QFile f(bin + QLatin1Char('/') + QLatin1String(program));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const auto entry = [&bin](const char* id, const QByteArray& keys) {
        const auto parsed = DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=N\n" + keys, QString(), QString());
        EXPECT_TRUE(parsed.has_value()) << id;
        return InstalledProgram::of(QLatin1String(id), parsed.value_or(DesktopEntry()), {bin});
    };
    const QList<InstalledProgram> installed{
        entry("org.keepassxc.KeePassXC", "Exec=keepassxc %f\nTryExec=keepassxc\nStartupWMClass=keepassxc\n"),
        entry("python3.11", "Exec=python3.11\n"),
        entry("org.example.Tray", "Exec=env LANG=C python3.11 " + (bin + QStringLiteral("/tray.py")).toUtf8() + "\n"),
        entry("org.example.Wrapped", "Exec=wrapper-not-installed\nStartupWMClass=Wrapped\n"),
        entry("org.gnome.Terminal", "Exec=gnome-terminal\n"),
    };
    const QString proc = root.filePath(QStringLiteral("proc"));
    struct Case {
        const char* what;
        const char* exe;
        QByteArray cmdline;
        QByteArray cgroup;
        QByteArray environ;
        QString itemId;
        QStringList classes;
        std::optional<QString> id;
    };
    const QString keepass = QStringLiteral("org.keepassxc.KeePassXC");
    const Case cases[] = {
        {"from a shell", "keepassxc", raw("keepassxc\0"), "0::/\n", {}, QStringLiteral("KeePassXC"), {}, keepass},
        {"from its entry", "keepassxc", raw("/usr/bin/keepassxc\0"), "0::/app.slice/app-gnome-org.keepassxc.KeePassXC-7.scope\n",
            raw("GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.keepassxc.KeePassXC.desktop\0"), QString(), {},
            keepass},
        {"from a terminal started from its entry", "keepassxc", raw("keepassxc\0"),
            "0::/app.slice/app-gnome-org.gnome.Terminal-9.scope\n",
            raw("GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.gnome.Terminal.desktop\0"), QString(), {},
            keepass},
        {"an interpreter's script", "python3.11", raw("python3.11\0-u\0tray.py\0"), "0::/\n", {}, QString(), {},
            QStringLiteral("org.example.Tray")},
        {"an unknown script is named after itself, not its interpreter", "python3.11",
            raw("python3.11\0/opt/unknown-tray\0"), "0::/\n", {}, QString(), {}, QStringLiteral("unknown-tray")},
        {"its windows' class", "wrapped-bin", raw("wrapped-bin\0"), "0::/\n", {}, QString(),
            {QStringLiteral("wrapped-bin"), QStringLiteral("Wrapped")}, QStringLiteral("org.example.Wrapped")},
        {"its tray item's Id", "other", raw("other\0"), "0::/\n", {}, QStringLiteral("keepassxc"), {}, keepass},
        {"nothing known: the program's name", "other", raw("other\0"), "0::/\n", {}, QString(), {},
            QStringLiteral("other")},
    };
    qint64 pid = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = proc + QLatin1Char('/') + QString::number(++pid);
        ASSERT_TRUE(QDir().mkpath(base));
        ASSERT_TRUE(QFile::link(bin + QLatin1Char('/') + QLatin1String(c.exe), base + QStringLiteral("/exe")));
        ASSERT_TRUE(QFile::link(bin, base + QStringLiteral("/cwd")));
        for (const auto& [name, bytes] : {std::pair{"/cmdline", c.cmdline}, std::pair{"/cgroup", c.cgroup},
                 std::pair{"/environ", c.environ}}) {
            QFile f(base + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        EXPECT_EQ(SniMenuExtras::applicationIdForPid(pid, proc, installed, c.itemId, c.classes), c.id);
    }
}

TEST(SniMenuExtrasTest, PlainTextOfMarkup)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("<b>3</b> unread messages"), QStringLiteral("3 unread messages")},
        {QStringLiteral("Line one<br/>line two"), QStringLiteral("Line one line two")},
        {QStringLiteral("a &lt;b&gt; &amp;lt;"), QStringLiteral("a <b> &lt;")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto& [markup, text] : cases)
        EXPECT_EQ(SniMenuExtras::plainText(markup), text) << markup.toStdString();
}

} // namespace

#include "MenuExtrasBusTest.moc"
