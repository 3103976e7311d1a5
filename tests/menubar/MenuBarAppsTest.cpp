// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/MenuBarApps.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/ManualQueue.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimMenuExtras.h"
#include "platform/sim/SimWindowing.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using namespace menuapps;

const QString kEnabled = QStringLiteral("menuApps.enabled");
const QString kSelected = QStringLiteral("menuApps.selected");
const QString kNotifications = QStringLiteral("menuApps.notificationSelection");

MenuExtraApp app(qint64 pid, std::optional<QString> bundle, std::optional<QString> name = std::nullopt)
{
    MenuExtraApp a;
    a.pid = pid;
    a.bundleId = std::move(bundle);
    a.name = std::move(name);
    return a;
}

QStringList ids(const QList<MenuBarEntry>& entries)
{
    QStringList out;
    for (const MenuBarEntry& e : entries)
        out.append(e.id);
    return out;
}

struct MenuBarAppsTest : ::testing::Test {
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
    ManualQueueFactory queues;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    SimMenuExtras extras;
    SimStatusItems items;

    std::unique_ptr<MenuBarApps> make() { return std::make_unique<MenuBarApps>(defaults, extras, scheduler, queues); }
    // The delegate's start, with the feature on.
    std::unique_ptr<MenuBarApps> started(bool enabled = true)
    {
        defaults->setBool(kEnabled, enabled);
        auto store = make();
        store->setStatusItems(&items);
        store->setStarted(true);
        store->configure();
        return store;
    }
    // Runs the scan on the worker and its return to the main thread.
    void finishWork()
    {
        queues.runAll();
        QCoreApplication::processEvents();
    }
    // Two apps with one pressable icon each.
    void twoApps()
    {
        extras.apps = {app(1, QStringLiteral("org.example.Chat"), QStringLiteral("Chat")),
            app(2, QStringLiteral("org.example.Mail"), QStringLiteral("Mail"))};
        extras.bars[1]
            = QList<MenuExtraReading>{SimMenuExtras::pressable(QStringLiteral("chat"), QStringLiteral("Chat"))};
        extras.bars[2]
            = QList<MenuExtraReading>{SimMenuExtras::pressable(QStringLiteral("mail"), QStringLiteral("Mail"))};
    }
};

TEST_F(MenuBarAppsTest, EmptySuite)
{
    auto store = make();
    EXPECT_FALSE(store->enabled());
    EXPECT_FALSE(store->notificationsEnabled());
    EXPECT_TRUE(store->selected().isEmpty());
    EXPECT_TRUE(store->notificationSelection().isEmpty());
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_FALSE(store->hidden());
    EXPECT_FALSE(store->scanning());
    EXPECT_EQ(store->message(), QStringLiteral("Erst aktivieren, dann die gewünschten Symbole auswählen."));
    EXPECT_FALSE(store->started());
    EXPECT_FALSE(store->openSettings);
    EXPECT_FALSE(store->beforeOpen);
    EXPECT_FALSE(store->onNotification);
    EXPECT_EQ(store->control(), nullptr);
    EXPECT_EQ(store->separator(), nullptr);
    EXPECT_FALSE(store->generation().isNull());
    EXPECT_TRUE(defaults->takeWrittenKeys().isEmpty());
    ManualQueue* queue = queues.queue(QStringLiteral("Kestrum.menuApps"));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->pending(), 0u);
}

TEST_F(MenuBarAppsTest, StoredSettingsAreRead)
{
    struct Case {
        QVariant stored;
        bool flag;
        QSet<QString> set;
    };
    const Case cases[] = {
        {QVariant(true), true, {}},
        {QVariant(false), false, {}},
        {QVariant(), false, {}},
        {QVariant(QVariantList{QStringLiteral("b:item-0"), QStringLiteral("a:x")}), false,
            {QStringLiteral("a:x"), QStringLiteral("b:item-0")}},
        {QVariant(QVariantList{QStringLiteral("a:x"), qint64(3)}), false, {}}, // not only strings
        {QVariant(QStringLiteral("a:x")), false, {}},
    };
    for (const Case& c : cases) {
        const std::string what = c.stored.toString().toStdString();
        for (const QString& key :
            {kEnabled, QStringLiteral("menuApps.notificationsEnabled"), kSelected, kNotifications})
            defaults->set(key, c.stored);
        auto store = make();
        EXPECT_EQ(store->enabled(), c.flag) << what;
        EXPECT_EQ(store->notificationsEnabled(), c.flag) << what;
        EXPECT_EQ(store->selected(), c.set) << what;
        EXPECT_EQ(store->notificationSelection(), c.set) << what;
    }
}

TEST_F(MenuBarAppsTest, EveryAssignmentIsPublishedAndStored)
{
    auto store = make();
    QSignalSpy published(store.get(), &MenuBarApps::enabledChanged);
    store->setEnabled(false);
    EXPECT_EQ(defaults->takeWrittenKeys(), QStringList{kEnabled});
    EXPECT_EQ(defaults->object(kEnabled).metaType().id(), QMetaType::Bool);
    store->setEnabled(true);
    EXPECT_EQ(defaults->object(kEnabled), QVariant(true));
    EXPECT_EQ(published.count(), 2);
    EXPECT_TRUE(make()->enabled());
    store->setNotificationsEnabled(true);
    EXPECT_EQ(defaults->takeWrittenKeys(), (QStringList{kEnabled, QStringLiteral("menuApps.notificationsEnabled")}));
    EXPECT_TRUE(make()->notificationsEnabled());
}

TEST_F(MenuBarAppsTest, SelectionsAreStoredSortedAndReadBack)
{
    auto store = make();
    store->setSelected(QStringLiteral("org.b:item-0"), true);
    store->setSelected(QStringLiteral("org.a:item-1"), true);
    store->setSelected(QStringLiteral("org.a:item-1"), true);
    EXPECT_EQ(defaults->object(kSelected),
        QVariant(QVariantList{QStringLiteral("org.a:item-1"), QStringLiteral("org.b:item-0")}));
    store->setNotifications(QStringLiteral("org.c:item-0"), true); // stored although not selected
    EXPECT_EQ(defaults->object(kNotifications), QVariant(QVariantList{QStringLiteral("org.c:item-0")}));
    auto second = make();
    EXPECT_EQ(second->selected(), (QSet<QString>{QStringLiteral("org.a:item-1"), QStringLiteral("org.b:item-0")}));
    EXPECT_EQ(second->notificationSelection(), QSet<QString>{QStringLiteral("org.c:item-0")});

    // Deselecting an absent id still stores the array.
    defaults->takeWrittenKeys();
    store->setSelected(QStringLiteral("org.z:item-0"), false);
    EXPECT_EQ(defaults->takeWrittenKeys(), QStringList{kSelected});
    EXPECT_EQ(store->selected().size(), 2);
}

TEST_F(MenuBarAppsTest, NothingIsConfiguredBeforeStart)
{
    auto store = make();
    store->setStatusItems(&items);
    const QUuid before = store->generation();
    store->configure();
    store->setEnabled(true);
    store->setEnabled(false);
    EXPECT_EQ(store->generation(), before);
    EXPECT_EQ(store->message(), kInitialText);
    EXPECT_EQ(items.live, 0);
    EXPECT_FALSE(store->scanning());
}

TEST_F(MenuBarAppsTest, ConfigureMakesTheTwoItemsOnceAndShutdownRemovesThem)
{
    auto store = started();
    EXPECT_EQ(store->message(), kConfiguredText);
    EXPECT_TRUE(store->scanning());
    EXPECT_EQ(items.log,
        (QStringList{
            QStringLiteral("create Kestrum.MenuApps.Toggle"), QStringLiteral("create Kestrum.MenuApps.Separator")}));
    ASSERT_NE(store->separator(), nullptr);
    EXPECT_EQ(store->separator()->length(), 12.0);
    EXPECT_EQ(store->control()->length(), 22.0);
    const auto* separator = dynamic_cast<const SimStatusItems::Item*>(store->separator());
    EXPECT_EQ(separator->spec.title, QStringLiteral("│"));
    EXPECT_EQ(separator->spec.tooltip, QStringLiteral("Gewünschte Symbole mit ⌘ links hierhin ziehen"));
    const auto* toggle = dynamic_cast<const SimStatusItems::Item*>(store->control());
    EXPECT_EQ(toggle->spec.symbol, QStringLiteral("chevron.left"));
    EXPECT_EQ(toggle->spec.accessibleDescription, QStringLiteral("Kestrum: Menüleisten-Gruppe einblenden"));

    const QUuid generation = store->generation();
    store->configure();
    EXPECT_NE(store->generation(), generation);
    EXPECT_EQ(items.live, 2);
    items.log.clear();
    store->setEnabled(false);
    EXPECT_EQ(items.log,
        (QStringList{
            QStringLiteral("remove Kestrum.MenuApps.Separator"), QStringLiteral("remove Kestrum.MenuApps.Toggle")}));
    EXPECT_EQ(store->message(), kOffText);
    EXPECT_EQ(store->separator(), nullptr);
}

// The id, detail and label rules of one scan.
TEST_F(MenuBarAppsTest, ScanRules)
{
    const auto reading
        = [](std::optional<QStringList> actions, std::optional<QString> identifier, std::optional<QString> title,
              std::optional<QString> description, std::optional<QString> help, std::optional<double> x = std::nullopt) {
              MenuExtraReading r;
              r.actions = std::move(actions);
              r.identifier = std::move(identifier);
              r.title = std::move(title);
              r.description = std::move(description);
              r.help = std::move(help);
              r.x = x;
              r.element = SimMenuExtras::element(QStringLiteral("e"));
              return r;
          };
    const QStringList press{kPressAction};
    const auto none = std::nullopt;
    const QString empty;
    struct Case {
        const char* what;
        MenuExtraReading reading;
        QString id; // empty: the icon is left out
        QString detail;
        QString label;
        double x = 0.0;
    };
    const Case cases[] = {
        {"no action names", reading(none, none, QStringLiteral("T"), none, none), {}, {}, {}},
        {"neither press nor menu", reading(QStringList{QStringLiteral("AXRaise")}, none, none, none, none), {}, {}, {}},
        {"menu only",
            reading(QStringList{kShowMenuAction}, QStringLiteral("clock"), QStringLiteral("12:00"), none, none),
            QStringLiteral("org.a:clock"), QStringLiteral("12:00"), QStringLiteral("12:00")},
        {"empty identifier counts as missing", reading(press, empty, QStringLiteral("T"), none, none),
            QStringLiteral("org.a:item-0"), QStringLiteral("T"), QStringLiteral("T")},
        {"empty title, no description: the name", reading(press, none, empty, none, none),
            QStringLiteral("org.a:item-0"), QStringLiteral("App A"), QString()},
        {"empty title and description: empty", reading(press, none, empty, empty, none), QStringLiteral("org.a:item-0"),
            QString(), QStringLiteral(" · ")},
        {"title and help", reading(press, none, QStringLiteral("T"), none, QStringLiteral("H")),
            QStringLiteral("org.a:item-0"), QStringLiteral("T"), QStringLiteral("T · H")},
        {"empty title, no description, help", reading(press, none, empty, none, QStringLiteral("H")),
            QStringLiteral("org.a:item-0"), QStringLiteral("App A"), QStringLiteral(" · H")},
        {"description when no title", reading(press, none, none, QStringLiteral("D"), QStringLiteral("H")),
            QStringLiteral("org.a:item-0"), QStringLiteral("D"), QStringLiteral("D · H")},
        {"all three", reading(press, none, QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("H"), 140.0),
            QStringLiteral("org.a:item-0"), QStringLiteral("T"), QStringLiteral("T · D · H"), 140.0},
    };
    for (const Case& c : cases) {
        extras.apps = {app(1, QStringLiteral("org.a"), QStringLiteral("App A"))};
        extras.bars[1] = QList<MenuExtraReading>{c.reading};
        const QList<MenuBarEntry> raw = scanMenuExtras(extras, QStringLiteral("org.kestrum.Kestrum"));
        if (c.id.isEmpty()) {
            EXPECT_TRUE(raw.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(raw.size(), 1) << c.what;
        EXPECT_EQ(raw[0].id, c.id) << c.what;
        EXPECT_EQ(raw[0].appID, QStringLiteral("org.a")) << c.what;
        EXPECT_EQ(raw[0].name, QStringLiteral("App A")) << c.what;
        EXPECT_EQ(raw[0].detail, c.detail) << c.what;
        EXPECT_EQ(raw[0].notificationLabel, c.label) << c.what;
        EXPECT_EQ(raw[0].x, c.x) << c.what;
    }

    // Skipped children still use up their position.
    extras.bars[1] = QList<MenuExtraReading>{reading(QStringList{}, none, none, none, none),
        reading(press, none, QStringLiteral("a"), none, none), reading(press, none, QStringLiteral("b"), none, none)};
    EXPECT_EQ(ids(scanMenuExtras(extras, std::nullopt)),
        (QStringList{QStringLiteral("org.a:item-1"), QStringLiteral("org.a:item-2")}));
}

TEST_F(MenuBarAppsTest, ScanSkipsAppsWithoutIdentifierOrBarAndItself)
{
    extras.apps = {app(1, std::nullopt, QStringLiteral("Anonymous")), app(2, QStringLiteral("org.kestrum.Kestrum")),
        app(3, QStringLiteral("org.nobar")), app(4, QStringLiteral("org.noname"))};
    for (qint64 pid : {1, 2, 4})
        extras.bars[pid] = QList<MenuExtraReading>{SimMenuExtras::pressable(QStringLiteral("x"))};
    const QList<MenuBarEntry> raw = scanMenuExtras(extras, QStringLiteral("org.kestrum.Kestrum"));
    EXPECT_EQ(extras.scanned, (QList<qint64>{3, 4}));
    ASSERT_EQ(ids(raw), QStringList{QStringLiteral("org.noname:item-0")});
    EXPECT_EQ(raw[0].name, QStringLiteral("org.noname"));
    EXPECT_EQ(raw[0].detail, QStringLiteral("org.noname"));
    // Without an own identifier nothing is skipped for being this program.
    extras.scanned.clear();
    scanMenuExtras(extras, std::nullopt);
    EXPECT_EQ(extras.scanned, (QList<qint64>{2, 3, 4}));
}

TEST_F(MenuBarAppsTest, AppliedScanIsUniqueAndSortedInFinderOrder)
{
    struct Case {
        const char* what;
        QList<std::pair<QString, QString>> scanned; // id, name
        QStringList order;
    };
    const Case cases[] = {
        {"case ignored, numbers by value",
            {{QStringLiteral("a:1"), QStringLiteral("App 10")}, {QStringLiteral("b:1"), QStringLiteral("app 9")},
                {QStringLiteral("c:1"), QStringLiteral("App 2")}},
            {QStringLiteral("c:1"), QStringLiteral("b:1"), QStringLiteral("a:1")}},
        {"equal names keep scan order",
            {{QStringLiteral("z:2"), QStringLiteral("Same")}, {QStringLiteral("a:0"), QStringLiteral("Same")},
                {QStringLiteral("m:0"), QStringLiteral("Another")}},
            {QStringLiteral("m:0"), QStringLiteral("z:2"), QStringLiteral("a:0")}},
        {"first of equal ids wins",
            {{QStringLiteral("a:1"), QStringLiteral("Zed")}, {QStringLiteral("a:1"), QStringLiteral("Alpha")}},
            {QStringLiteral("a:1")}},
    };
    for (const Case& c : cases) {
        QList<MenuBarEntry> raw;
        for (const auto& [id, name] : c.scanned)
            raw.append(MenuBarEntry{id, id.section(QLatin1Char(':'), 0, 0), name, name, {}, {}, 0.0});
        const QList<MenuBarEntry> sorted = sortedUniqueEntries(raw);
        EXPECT_EQ(ids(sorted), c.order) << c.what;
        if (QString(c.what).startsWith(QLatin1String("first"))) {
            EXPECT_EQ(sorted[0].name, QStringLiteral("Zed"));
        }
    }
}

TEST_F(MenuBarAppsTest, ScanAppliesEntriesAndTheFoundCount)
{
    // Two processes of one app with equal item identifiers: one entry, both counted.
    extras.apps = {app(1, QStringLiteral("org.a"), QStringLiteral("A")),
        app(2, QStringLiteral("org.a"), QStringLiteral("A")), app(3, QStringLiteral("org.b"), QStringLiteral("B"))};
    extras.bars[1] = QList<MenuExtraReading>{SimMenuExtras::pressable(QStringLiteral("first"))};
    extras.bars[2] = QList<MenuExtraReading>{SimMenuExtras::pressable(QStringLiteral("second"))};
    extras.bars[3] = QList<MenuExtraReading>{SimMenuExtras::pressable(QStringLiteral("b"))};
    auto store = started();
    int completions = 0;
    store->refresh([&] { ++completions; }); // dropped: a scan is under way
    finishWork();
    EXPECT_FALSE(store->scanning());
    EXPECT_EQ(ids(store->entries()), (QStringList{QStringLiteral("org.a:item-0"), QStringLiteral("org.b:item-0")}));
    EXPECT_EQ(SimMenuExtras::nameOf(store->entries()[0].element), QStringLiteral("first"));
    EXPECT_EQ(store->message(), QStringLiteral("3 bedienbare Symbole gefunden."));
    EXPECT_EQ(completions, 0);

    store->refresh([&] { ++completions; });
    extras.apps.clear();
    finishWork();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_EQ(store->message(), kNoneFoundText);
}

TEST_F(MenuBarAppsTest, RefusedScansLeaveEverythingAsItIs)
{
    auto off = started(false);
    int completions = 0;
    off->refresh([&] { ++completions; });
    EXPECT_FALSE(off->scanning());
    EXPECT_EQ(off->message(), kOffText);

    extras.trusted = false;
    auto store = started();
    EXPECT_EQ(store->message(), kConfiguredText) << "configure's text replaces the refusal";
    store->refresh([&] { ++completions; });
    EXPECT_EQ(store->message(), kScanNoTrustText);
    EXPECT_FALSE(store->scanning());
    finishWork();
    EXPECT_EQ(completions, 0);
}

// Results that come back under another generation, or with the feature off, are dropped.
TEST_F(MenuBarAppsTest, LateResultsAreDropped)
{
    const std::pair<const char*, std::function<void(MenuBarApps&)>> cases[] = {
        {"switched off", [](MenuBarApps& s) { s.setEnabled(false); }},
        {"configured again", [](MenuBarApps& s) { s.configure(); }},
    };
    for (const auto& [what, change] : cases) {
        twoApps();
        auto store = started();
        change(*store);
        const QString text = store->message();
        // The first scan is now stale; only a scan started after the change may apply.
        queues.queue(kMenuAppsQueueLabel)->runNext();
        QCoreApplication::processEvents();
        if (!store->enabled()) {
            EXPECT_TRUE(store->entries().isEmpty()) << what;
            EXPECT_EQ(store->message(), kOffText) << what;
            EXPECT_FALSE(store->scanning()) << what;
        } else {
            EXPECT_TRUE(store->scanning()) << what << ": the new scan is still under way";
            EXPECT_TRUE(store->entries().isEmpty()) << what;
            EXPECT_EQ(store->message(), text) << what;
            finishWork();
            EXPECT_EQ(store->entries().size(), 2) << what;
        }
    }
}

TEST_F(MenuBarAppsTest, OpenPressesTheIconAfterThePanelCollapsed)
{
    twoApps();
    auto store = started();
    finishWork();
    const MenuBarEntry chat = store->entries()[0];
    int collapses = 0;
    store->beforeOpen = [&] { ++collapses; };

    // Not selected: nothing at all.
    const QString before = store->message();
    store->open(chat);
    EXPECT_EQ(collapses, 0);
    EXPECT_EQ(store->message(), before);
    EXPECT_EQ(scheduler.pending(), 0u);

    store->setSelected(chat.id, true);
    extras.trusted = false;
    store->open(chat);
    EXPECT_EQ(store->message(), kOpenNoTrustText);
    EXPECT_EQ(collapses, 0);

    extras.trusted = true;
    store->open(chat);
    EXPECT_EQ(collapses, 1);
    EXPECT_EQ(scheduler.pendingDelays(), std::vector<double>{0.25});
    scheduler.advance(0.25);
    finishWork();
    EXPECT_EQ(extras.presses, QStringList{QStringLiteral("chat AXPress")});
    EXPECT_EQ(store->message(), kOpenedText);

    extras.pressResults[QStringLiteral("chat")] = MenuExtraPress{-25204, std::nullopt};
    store->open(chat);
    scheduler.advance(0.25);
    finishWork();
    EXPECT_EQ(store->message(), kPressFailedText);

    // Without AXPress among the actions it asks for the menu.
    extras.actionsNow[QStringLiteral("chat")] = std::nullopt;
    extras.pressResults.clear();
    extras.presses.clear();
    store->open(chat);
    scheduler.advance(0.25);
    finishWork();
    EXPECT_EQ(extras.presses, QStringList{QStringLiteral("chat AXShowMenu")});
}

TEST_F(MenuBarAppsTest, AMenuHandedOverIsShownAndItsRowReported)
{
    twoApps();
    auto store = started();
    finishWork();
    const MenuBarEntry mail = store->entries()[1];
    store->setSelected(mail.id, true);
    MenuExtraMenuItem menu;
    menu.children.append(MenuExtraMenuItem{7, QStringLiteral("Quit"), true, true, false, {}, 0, {}, false, {}});
    extras.pressResults[QStringLiteral("mail")] = MenuExtraPress{0, menu};
    QList<int> shown;
    extras.presentMenu = [&](const MenuExtraMenuItem& m, std::function<void(int)> chosen) {
        shown.append(m.children.size());
        chosen(m.children[0].id);
        return true;
    };
    store->open(mail);
    scheduler.advance(0.25);
    finishWork();
    EXPECT_EQ(shown, QList<int>{1});
    EXPECT_EQ(extras.chosenRows, QStringList{QStringLiteral("mail 7")});
    EXPECT_EQ(store->message(), kOpenedText);
}

TEST_F(MenuBarAppsTest, TheTextSaysWhatThePressCameTo)
{
    // Only a menu that really opened is reported as opened.
    twoApps();
    auto store = started();
    finishWork();
    const MenuBarEntry mail = store->entries()[1];
    store->setSelected(mail.id, true);
    MenuExtraMenuItem menu;
    menu.children.append(MenuExtraMenuItem{7, QStringLiteral("Quit"), true, true, false, {}, 0, {}, false, {}});
    struct Case {
        const char* name;
        MenuExtraPress press;
        bool menuShows;
        QString text;
    };
    for (const Case& c : {
             Case{"the application acted itself", MenuExtraPress{0, std::nullopt, true}, true, kActivatedText},
             Case{"its menu was shown", MenuExtraPress{0, menu, false}, true, kOpenedText},
             Case{"a handed-over menu with nothing to show", MenuExtraPress{0, menu, false}, false, kPressFailedText},
             Case{"the press failed", MenuExtraPress{-25204, std::nullopt, false}, true, kPressFailedText},
         }) {
        SCOPED_TRACE(c.name);
        extras.pressResults[QStringLiteral("mail")] = c.press;
        extras.presentMenu = [&c](const MenuExtraMenuItem&, std::function<void(int)>) { return c.menuShows; };
        store->open(mail);
        scheduler.advance(0.25);
        finishWork();
        EXPECT_EQ(store->message(), c.text);
    }
}

TEST_F(MenuBarAppsTest, SwitchingOffDuringAnOpenSetsNoText)
{
    const std::pair<const char*, bool> cases[] = {{"during the delay", false}, {"during the press", true}};
    for (const auto& [what, pressStarted] : cases) {
        twoApps();
        auto store = started();
        finishWork();
        const MenuBarEntry chat = store->entries()[0];
        store->setSelected(chat.id, true);
        extras.presses.clear();
        store->open(chat);
        if (pressStarted)
            scheduler.advance(0.25);
        store->setEnabled(false);
        scheduler.advance(0.25);
        finishWork();
        EXPECT_EQ(store->message(), kOffText) << what;
        EXPECT_EQ(extras.presses.size(), pressStarted ? 1 : 0) << what;
    }
}

TEST_F(MenuBarAppsTest, HiddenSeparatorLength)
{
    const std::pair<QList<QRectF>, double> cases[] = {
        {{QRectF(0, 0, 1512, 982), QRectF(1512, 0, 3008, 1692)}, 6016.0},
        {{QRectF(0, 0, 800, 600)}, 2048.0},
        {{}, 4096.0},
    };
    for (const auto& [screens, length] : cases)
        EXPECT_EQ(hiddenSeparatorLength(screens), length) << screens.size();
}

TEST_F(MenuBarAppsTest, AdoptingTheGroupLeftOfTheSeparator)
{
    extras.apps = {app(1, QStringLiteral("org.a"), QStringLiteral("A"))};
    QList<MenuExtraReading> bar;
    for (const auto& [name, x] : {std::pair{"zero", 0.0}, {"inside", 100.0}, {"edge", 500.0}, {"right", 700.0}}) {
        MenuExtraReading r = SimMenuExtras::pressable(QLatin1String(name));
        r.identifier = QLatin1String(name);
        r.x = x;
        bar.append(r);
    }
    extras.bars[1] = bar;
    items.frame = QRectF(500, 0, 12, 24);
    items.screens = {QRectF(0, 0, 1512, 982)};
    auto store = started();
    finishWork();
    store->setSelected(QStringLiteral("org.old:item-0"), true);

    // Refused while a scan runs: nothing, not even a text.
    store->refresh();
    const QString text = store->message();
    store->adoptGroup();
    EXPECT_EQ(store->message(), text);
    EXPECT_EQ(scheduler.pending(), 0u);
    finishWork();

    for (int round = 0; round < 2; ++round) {
        store->toggleGroup();
        EXPECT_EQ(scheduler.pendingDelays(), std::vector<double>{0.3});
        scheduler.advance(0.3);
        finishWork();
        EXPECT_TRUE(store->hidden());
        EXPECT_EQ(store->separator()->length(), 3024.0);
        EXPECT_EQ(store->message(), kHiddenText);
        EXPECT_EQ(defaults->object(kSelected),
            QVariant(QVariantList{QStringLiteral("org.a:inside"), QStringLiteral("org.old:item-0")}));
        // The chevron reveals the group again.
        store->toggleGroup();
        EXPECT_FALSE(store->hidden());
        EXPECT_EQ(store->separator()->length(), 12.0);
    }

    // Opening a tile of a hidden group reveals it.
    store->toggleGroup();
    scheduler.advance(0.3);
    finishWork();
    ASSERT_TRUE(store->hidden());
    store->open(store->chosen()[0]);
    EXPECT_FALSE(store->hidden());
    EXPECT_EQ(store->separator()->length(), 12.0);

    // The separator shows the settings and reveals.
    store->toggleGroup();
    scheduler.advance(0.3);
    finishWork();
    int settings = 0;
    store->openSettings = [&] { ++settings; };
    dynamic_cast<SimStatusItems::Item*>(store->separator())->click();
    EXPECT_EQ(settings, 1);
    EXPECT_FALSE(store->hidden());
}

TEST_F(MenuBarAppsTest, AdoptionFailures)
{
    struct Case {
        const char* what;
        bool hiding;
        std::optional<QRectF> frame;
        QString message; // empty: the scan's own text
    };
    const Case cases[] = {
        {"the desktop cannot hide a group", false, QRectF(500, 0, 12, 24), kHidingUnsupportedText},
        {"no icon left of the separator", true, QRectF(50, 0, 12, 24), kEmptyGroupText},
        {"no separator window", true, std::nullopt, QStringLiteral("1 bedienbare Symbole gefunden.")},
    };
    for (const Case& c : cases) {
        extras.apps = {app(1, QStringLiteral("org.a"), QStringLiteral("A"))};
        MenuExtraReading r = SimMenuExtras::pressable(QStringLiteral("a"));
        r.x = 100.0;
        extras.bars[1] = QList<MenuExtraReading>{r};
        items.hiding = c.hiding;
        items.frame = c.frame;
        auto store = started();
        finishWork();
        store->adoptGroup();
        scheduler.advance(0.3);
        finishWork();
        EXPECT_EQ(store->message(), c.message) << c.what;
        EXPECT_FALSE(store->hidden()) << c.what;
        EXPECT_TRUE(store->selected().isEmpty()) << c.what;
        EXPECT_EQ(store->separator()->length(), 12.0) << c.what;
    }
}

TEST_F(MenuBarAppsTest, ChosenKeepsTheOrderOfEntries)
{
    twoApps();
    auto store = started();
    finishWork();
    store->setSelected(QStringLiteral("org.example.Mail:item-0"), true);
    store->setSelected(QStringLiteral("org.example.Chat:item-0"), true);
    store->setSelected(QStringLiteral("org.gone:item-0"), true);
    EXPECT_EQ(ids(store->chosen()),
        (QStringList{QStringLiteral("org.example.Chat:item-0"), QStringLiteral("org.example.Mail:item-0")}));
}

TEST(MenuNoticePolicyTest, Count)
{
    const std::pair<QString, std::optional<qint64>> cases[] = {
        {QStringLiteral("3 neue Nachrichten"), 3},
        {QStringLiteral("Unread messages: 4"), 4},
        {QStringLiteral("2 unread messages"), 2},
        {QStringLiteral("1 unread message"), 1},
        {QStringLiteral("0 unread messages"), 0},
        {QStringLiteral("Battery 90%"), std::nullopt},
        {QStringLiteral("Spotify 3:42"), std::nullopt},
        {QStringLiteral("7 NEW EMAILS"), 7},
        {QStringLiteral("5 neuen Mitteilungen"), 5},
        {QStringLiteral("6 ungelesener Nachrichten"), 6},
        {QStringLiteral("3 unread"), std::nullopt},
        {QStringLiteral("ungelesene Benachrichtigungen = 12"), 12},
        {QStringLiteral("3 unread messagesX"), std::nullopt},
        // Pattern order, not position, decides.
        {QStringLiteral("9 neue Nachrichten, 2 unread messages"), 2},
        // Too large for 64 bits in the English form: the later patterns are tried.
        {QStringLiteral("99999999999999999999 unread messages · 4 neue Nachrichten"), 4},
        {QStringLiteral("99999999999999999999 unread messages"), std::nullopt},
        // Digits of another script match \d but are no number.
        {QStringLiteral("٣ unread messages"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(MenuNoticePolicy::count(text), expected) << text.toStdString();
}

TEST(MenuNoticePolicyTest, Observe)
{
    const auto label = [](std::optional<int> n) {
        return n ? QString::number(*n) + QStringLiteral(" unread messages") : QStringLiteral("Chat");
    };
    struct Case {
        const char* what;
        QList<std::optional<int>> readings;
        QList<std::optional<qint64>> notices;
    };
    const Case cases[] = {
        {"rises are announced", {2, 2, 5, 3, 4}, {std::nullopt, std::nullopt, 5, std::nullopt, 4}},
        {"a vanished counter starts again", {2, std::nullopt, 6}, {std::nullopt, std::nullopt, std::nullopt}},
        {"first reading is a baseline", {9}, {std::nullopt}},
    };
    for (const Case& c : cases) {
        MenuNoticePolicy policy;
        for (qsizetype i = 0; i < c.readings.size(); ++i)
            EXPECT_EQ(policy.observe(QStringLiteral("a:1"), label(c.readings[i])), c.notices[i]) << c.what << " #" << i;
    }
    MenuNoticePolicy policy;
    policy.observe(QStringLiteral("a:1"), label(2));
    policy.observe(QStringLiteral("a:1"), label(std::nullopt));
    EXPECT_FALSE(policy.counts.contains(QStringLiteral("a:1")));
}

TEST_F(MenuBarAppsTest, CountersOfWatchedEntriesRaiseNotices)
{
    extras.apps = {app(1, QStringLiteral("org.chat"), QStringLiteral("Chat")),
        app(2, QStringLiteral("org.mail"), QStringLiteral("Mail"))};
    const auto bars = [this](int chat, int mail) {
        extras.bars[1] = QList<MenuExtraReading>{SimMenuExtras::pressable(
            QStringLiteral("chat"), QString::number(chat) + QStringLiteral(" unread messages"))};
        extras.bars[2] = QList<MenuExtraReading>{SimMenuExtras::pressable(
            QStringLiteral("mail"), QString::number(mail) + QStringLiteral(" neue Nachrichten"))};
    };
    bars(1, 1);
    defaults->setBool(QStringLiteral("menuApps.notificationsEnabled"), true);
    auto store = started();
    finishWork();
    QList<std::pair<QString, qint64>> notices;
    store->onNotification = [&](const MenuBarEntry& e, qint64 n) { notices.append({e.id, n}); };
    store->setSelected(QStringLiteral("org.chat:item-0"), true);
    store->setSelected(QStringLiteral("org.mail:item-0"), true);
    EXPECT_FALSE(store->monitoring()) << "nothing is marked for notices yet";
    store->setNotifications(QStringLiteral("org.chat:item-0"), true); // scans at once: the baseline
    EXPECT_TRUE(store->monitoring());
    finishWork();
    EXPECT_EQ(store->noticePolicy().counts.value(QStringLiteral("org.chat:item-0")), 1);
    EXPECT_FALSE(store->noticePolicy().counts.contains(QStringLiteral("org.mail:item-0"))) << "not watched";

    bars(3, 9);
    store->monitorTick();
    finishWork();
    EXPECT_EQ(notices, (QList<std::pair<QString, qint64>>{{QStringLiteral("org.chat:item-0"), 3}}));

    // Marking another entry forgets every baseline: the next readings are baselines again.
    store->setNotifications(QStringLiteral("org.mail:item-0"), true);
    EXPECT_TRUE(store->noticePolicy().counts.isEmpty());
    bars(4, 10);
    finishWork();
    EXPECT_EQ(notices.size(), 1);
    bars(5, 11);
    store->monitorTick();
    finishWork();
    EXPECT_EQ(notices,
        (QList<std::pair<QString, qint64>>{{QStringLiteral("org.chat:item-0"), 3},
            {QStringLiteral("org.chat:item-0"), 5}, {QStringLiteral("org.mail:item-0"), 11}}));
}

TEST_F(MenuBarAppsTest, TheCounterCheckRunsOnlyWhileSomethingIsWatched)
{
    struct Case {
        const char* what;
        bool started;
        bool enabled;
        bool notices;
        bool selected;
        bool marked;
        bool timer;
    };
    const Case cases[] = {
        {"everything on", true, true, true, true, true, true},
        {"not started", false, true, true, true, true, false},
        {"feature off", true, false, true, true, true, false},
        {"notices off", true, true, false, true, true, false},
        {"marked but not selected", true, true, true, false, true, false},
        {"selected but not marked", true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
        defaults->setBool(kEnabled, c.enabled);
        defaults->setBool(QStringLiteral("menuApps.notificationsEnabled"), c.notices);
        if (c.selected)
            defaults->setStringArray(kSelected, {QStringLiteral("a:1")});
        if (c.marked)
            defaults->setStringArray(kNotifications, {QStringLiteral("a:1")});
        auto store = make();
        store->setStatusItems(&items);
        store->setStarted(c.started);
        store->configure();
        store->configureMonitoring();
        EXPECT_EQ(store->monitoring(), c.timer) << c.what;
        store->shutdown();
        EXPECT_FALSE(store->monitoring()) << c.what;
    }
}

} // namespace
} // namespace kestrum
