// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuCommands.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

namespace kestrum {
namespace {

constexpr qint64 kPid = 4242;

// One menu element as the simulated tree holds it.
struct Node {
    QString title;
    std::optional<QString> cmd;
    std::optional<qint64> mods;
    bool enabled = true;
    QList<Node> children;
};

Node item(const QString& title, const QString& cmd, std::optional<qint64> mods = 0, bool enabled = true)
{
    return Node{title, cmd, mods, enabled, {}};
}

Node menu(const QString& title, QList<Node> entries)
{
    // A top-level item holds one menu object, which holds the entries.
    return Node{title, std::nullopt, std::nullopt, true, {Node{QString(), std::nullopt, std::nullopt, true, entries}}};
}

class CommandsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        f.sim.accessibility.trusted = true;
        f.sim.applications.own = 1;
        f.sim.applications.add(kPid, QStringLiteral("Textedit"));
        f.sim.applications.frontmost = kPid;
        model = f.make();
    }

    AxElement build(const Node& node)
    {
        SimAccessibility& ax = f.sim.accessibility;
        SimAccessibility::Element e;
        e.pid = qint32(kPid);
        e.attributes[axattr::kTitle] = {ax::kSuccess, node.title};
        if (node.cmd)
            e.attributes[axattr::kCmdChar] = {ax::kSuccess, *node.cmd};
        if (node.mods)
            e.attributes[axattr::kCmdModifiers] = {ax::kSuccess, *node.mods};
        e.attributes[axattr::kEnabled] = {ax::kSuccess, node.enabled};
        QList<AxElement> children;
        for (const Node& child : node.children)
            children.append(build(child));
        if (!children.isEmpty())
            e.attributes[axattr::kChildren] = {ax::kSuccess, children};
        return ax.add(std::move(e));
    }

    // Installs a menu bar with these top-level items for the target.
    void setMenuBar(const QList<Node>& top, int code = ax::kSuccess)
    {
        const AxElement bar = build(Node{QString(), std::nullopt, std::nullopt, true, top});
        const AxElement app = f.sim.accessibility.application(qint32(kPid));
        f.sim.accessibility.element(app).attributes[axattr::kMenuBar] = {code, bar};
    }

    RunningApplication target() { return *f.sim.applications.application(kPid); }

    void drain()
    {
        ManualQueue* q = f.sim.queues.queue(QStringLiteral("Kestrum.commands"));
        ASSERT_NE(q, nullptr);
        q->runAll();
        QCoreApplication::processEvents();
    }

    void read()
    {
        model->readCommands(target());
        drain();
    }

    // The elements the backend still holds for the reader, each once.
    QSet<quint64> held() const
    {
        QSet<quint64> out;
        for (const auto& [handle, count] : f.sim.accessibility.held()) {
            EXPECT_LE(count, 1) << "element " << handle << " handed out again before it was given back";
            if (count > 0)
                out.insert(handle);
        }
        return out;
    }

    QSet<quint64> itemElements() const
    {
        QSet<quint64> out;
        for (const CommandItem& c : model->menuCommands().commands())
            out.insert(c.element);
        return out;
    }

    QStringList names() const
    {
        QStringList out;
        for (const CommandItem& c : model->menuCommands().commands())
            out.append(c.name);
        return out;
    }

    test::ModelFixture f;
    std::unique_ptr<Model> model;
};

TEST_F(CommandsTest, KeyGlyphsFollowTheModifierBits)
{
    struct Case {
        std::optional<qint64> mods;
        QString cmd;
        QString keys;
    };
    const QList<Case> cases = {
        {0, QStringLiteral("s"), QStringLiteral("⌘S")},
        {7, QStringLiteral("s"), QStringLiteral("⌃⌥⇧⌘S")},
        {15, QStringLiteral("s"), QStringLiteral("⌃⌥⇧S")},
        {8, QStringLiteral("x"), QStringLiteral("X")},
        {std::nullopt, QStringLiteral("n"), QStringLiteral("⌘N")},
        {1, QStringLiteral("ß"), QStringLiteral("⇧⌘SS")},
    };
    QList<Node> entries;
    for (const Case& c : cases)
        entries.append(item(c.cmd, c.cmd, c.mods));
    setMenuBar({menu(QStringLiteral("Ablage"), entries)});
    read();
    ASSERT_EQ(model->menuCommands().commands().size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(model->menuCommands().commands().at(i).keys, cases.at(i).keys) << i;
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("6 Menübefehle geladen."));
    EXPECT_FALSE(model->menuCommands().loading());
}

TEST_F(CommandsTest, NamesCarryTheTopLevelTitleAndEntriesWithoutCommandStillOpen)
{
    Node exportMenu{QStringLiteral("Exportieren"), QString(), std::nullopt, true,
        {Node{QString(), std::nullopt, std::nullopt, true, {item(QStringLiteral("PDF"), QStringLiteral("e"), 1)}}}};
    setMenuBar({
        menu(QStringLiteral("Ablage"),
            {item(QStringLiteral("Neu"), QStringLiteral("n")), exportMenu,
                item(QStringLiteral("Drucken"), QStringLiteral("p"), 0, false)}),
        menu(QString(), {item(QStringLiteral("Ohne"), QStringLiteral("o"))}),
    });
    read();
    EXPECT_EQ(names(),
        QStringList({QStringLiteral("Ablage › Neu"), QStringLiteral("Ablage › PDF"), QStringLiteral("Ablage › Drucken"),
            QStringLiteral("Ohne")}));
    ASSERT_EQ(model->menuCommands().commands().size(), 4);
    EXPECT_TRUE(model->menuCommands().commands().at(0).enabled);
    EXPECT_FALSE(model->menuCommands().commands().at(2).enabled);
    EXPECT_EQ(model->menuCommands().commands().at(1).pid, qint32(kPid));
    EXPECT_NE(model->menuCommands().commands().at(0).id, model->menuCommands().commands().at(1).id);
    EXPECT_EQ(f.sim.accessibility.timeouts.value(f.sim.accessibility.application(qint32(kPid)).handle), 0.2);
}

TEST_F(CommandsTest, ATopLevelMenuIsNeverACommand)
{
    // Its key, when it reports one, is the access key that opens it.
    Node file = menu(QStringLiteral("Datei"), {item(QStringLiteral("Neu"), QStringLiteral("n"))});
    file.cmd = QStringLiteral("d");
    file.mods = axmod::kOption | axmod::kNoCommand;
    setMenuBar({file});
    read();
    EXPECT_EQ(names(), QStringList({QStringLiteral("Datei › Neu")}));
}

TEST_F(CommandsTest, TheSystemMenuIsSkippedOnlyAtTheTop)
{
    const QStringList skipped
        = {QStringLiteral("Apple"), QStringLiteral("  apple\n"), QStringLiteral("APPLE"), QString(QChar(0xF8FF))};
    for (const QString& title : skipped) {
        setMenuBar({menu(title, {item(QStringLiteral("Über"), QStringLiteral("a"))}),
            menu(QStringLiteral("Ablage"), {item(QStringLiteral("Apple"), QStringLiteral("b"))})});
        read();
        EXPECT_EQ(names(), QStringList({QStringLiteral("Ablage › Apple")})) << title.toStdString();
    }
    // Not trimmed to a match: listed.
    setMenuBar({menu(QStringLiteral("Apples"), {item(QStringLiteral("Über"), QStringLiteral("a"))})});
    read();
    EXPECT_EQ(names(), QStringList({QStringLiteral("Apples › Über")}));
}

TEST_F(CommandsTest, AtMostFourHundredItemsInWalkOrder)
{
    QList<Node> entries;
    for (int i = 0; i < 450; ++i)
        entries.append(item(QString::number(i), QStringLiteral("k")));
    setMenuBar({menu(QStringLiteral("Viele"), entries)});
    read();
    ASSERT_EQ(model->menuCommands().commands().size(), 400);
    EXPECT_EQ(model->menuCommands().commands().first().name, QStringLiteral("Viele › 0"));
    EXPECT_EQ(model->menuCommands().commands().last().name, QStringLiteral("Viele › 399"));
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("400 Menübefehle geladen."));
}

TEST_F(CommandsTest, DepthSevenIsNeverVisited)
{
    // Depth 1 is the top item; each further level nests one more element.
    Node deepest = item(QStringLiteral("Sieben"), QStringLiteral("7"));
    Node six{QStringLiteral("Sechs"), QStringLiteral("6"), 0, true, {deepest}};
    Node five{QStringLiteral("Fünf"), std::nullopt, std::nullopt, true, {six}};
    Node four{QStringLiteral("Vier"), std::nullopt, std::nullopt, true, {five}};
    Node three{QStringLiteral("Drei"), std::nullopt, std::nullopt, true, {four}};
    Node two{QString(), std::nullopt, std::nullopt, true, {three}};
    Node one{QStringLiteral("Eins"), std::nullopt, std::nullopt, true, {two}};
    setMenuBar({one});
    read();
    EXPECT_EQ(names(), QStringList({QStringLiteral("Eins › Sechs")}));
    // Not one attribute of the element at depth 7 was read.
    for (const QString& r : f.sim.accessibility.reads) {
        const quint64 handle = r.section(QLatin1Char(':'), 0, 0).toULongLong();
        const auto& attrs = f.sim.accessibility.element(AxElement{handle}).attributes;
        const auto title = attrs.find(axattr::kTitle);
        if (title != attrs.end()) {
            EXPECT_NE(std::get<QString>(title->second.value), QStringLiteral("Sieben")) << r.toStdString();
        }
    }
}

TEST_F(CommandsTest, TheTimeBudgetEndsTheWalkWithWhatWasGathered)
{
    QList<Node> entries;
    for (int i = 0; i < 100; ++i)
        entries.append(item(QString::number(i), QStringLiteral("k")));
    setMenuBar({menu(QStringLiteral("Langsam"), entries)});
    // Every read costs 0.09 s; the budget starts after the menu bar's, at 0.09 s, and ends at
    // 2.09 s. The menu bar and the top item's menu take three reads each (title, absent
    // character, children), the top item two (no character is asked of it): 0.81 s. Each entry
    // takes five (title, character, modifiers, enabled, absent children): the third one reads its
    // children at 2.07 s, which spends the budget, so every later entry goes unread.
    f.sim.accessibility.clock = &f.sim.clock;
    f.sim.accessibility.readCost = 0.09;
    read();
    EXPECT_EQ(names(),
        QStringList({QStringLiteral("Langsam › 0"), QStringLiteral("Langsam › 1"), QStringLiteral("Langsam › 2")}));
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("3 Menübefehle geladen."));
    EXPECT_EQ(f.sim.accessibility.reads.size(), 1 + 8 + 5 + 5 + 5);
}

TEST_F(CommandsTest, MenuBarCodesBecomeTheStatus)
{
    struct Case {
        int code;
        QString status;
    };
    const QList<Case> cases = {
        {ax::kApiDisabled,
            QStringLiteral(
                "macOS verweigert dieser gestarteten Kestrum-App den Zugriff (AX -25211), auch wenn ein alter "
                "Eintrag eingeschaltet ist.")},
        {ax::kCannotComplete,
            QStringLiteral("Die ausgewählte App antwortet gerade nicht. Erneut laden oder eine andere App wählen.")},
        {ax::kAttributeUnsupported,
            QStringLiteral("Menüleiste momentan nicht lesbar (AX -25205). Andere App wählen oder erneut laden.")},
    };
    for (const Case& c : cases) {
        setMenuBar({menu(QStringLiteral("Ablage"), {item(QStringLiteral("Neu"), QStringLiteral("n"))})}, c.code);
        read();
        EXPECT_TRUE(model->menuCommands().commands().isEmpty()) << c.code;
        EXPECT_EQ(model->menuCommands().status(), c.status);
    }
    setMenuBar({menu(QStringLiteral("Ablage"), {item(QStringLiteral("Neu"), QString())})});
    read();
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("Diese App stellt keine lesbaren Tastenkürzel bereit."));
}

TEST_F(CommandsTest, TargetChoice)
{
    // This program itself with no earlier target: the hint, and nothing else changes.
    model->readCommands(RunningApplication{1, QStringLiteral("Kestrum"), QString()});
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("Andere App aktivieren und Command halten."));
    EXPECT_EQ(model->menuCommands().generation(), 0);
    EXPECT_EQ(model->menuCommands().app(), QStringLiteral("Aktive App"));

    setMenuBar({menu(QStringLiteral("Ablage"), {item(QStringLiteral("Neu"), QStringLiteral("n"))})});
    read();
    EXPECT_EQ(model->menuCommands().app(), QStringLiteral("Textedit"));
    // Nothing passed: the remembered target.
    model->readCommands(std::nullopt);
    EXPECT_TRUE(model->menuCommands().loading());
    drain();
    EXPECT_EQ(names(), QStringList({QStringLiteral("Ablage › Neu")}));

    // A nameless application shows the placeholder.
    f.sim.applications.add(77, QString());
    model->readCommands(RunningApplication{77, QString(), QString()});
    EXPECT_EQ(model->menuCommands().app(), QStringLiteral("Aktive App"));
    drain();

    // A quit target: the hint, the list emptied, the name kept.
    f.sim.applications.apps[77].terminated = true;
    const qint64 generation = model->menuCommands().generation();
    model->readCommands(std::nullopt);
    EXPECT_TRUE(model->menuCommands().commands().isEmpty());
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("Andere App aktivieren und Command halten."));
    EXPECT_EQ(model->menuCommands().app(), QStringLiteral("Aktive App"));
    EXPECT_EQ(model->menuCommands().generation(), generation);
}

// The window class names the application until its desktop entry's own name is found, off the
// main thread; a newer read's target keeps its name.
TEST_F(CommandsTest, TheApplicationIsNamedByItsDesktopEntry)
{
    setMenuBar({menu(QStringLiteral("Ablage"), {item(QStringLiteral("Neu"), QStringLiteral("n"))})});
    f.sim.applications.localizedNames[kPid] = QStringLiteral("Texteditor Plus");
    model->readCommands(target());
    EXPECT_EQ(model->menuCommands().app(), QStringLiteral("Textedit"));
    drain();
    EXPECT_EQ(model->menuCommands().app(), QStringLiteral("Texteditor Plus"));

    f.sim.applications.add(77, QStringLiteral("qpdfview"));
    f.sim.applications.localizedNames[77] = QStringLiteral("Dokumente");
    model->readCommands(target());
    f.sim.queues.queue(QStringLiteral("Kestrum.commands"))->runNext();
    model->readCommands(RunningApplication{77, QStringLiteral("qpdfview"), QString()});
    QCoreApplication::processEvents(); // the first read's name arrives and is dropped
    EXPECT_EQ(model->menuCommands().app(), QStringLiteral("qpdfview"));
    drain();
    EXPECT_EQ(model->menuCommands().app(), QStringLiteral("Dokumente"));
}

TEST_F(CommandsTest, OnlyTheLatestReadIsPublished)
{
    setMenuBar({menu(QStringLiteral("Alt"), {item(QStringLiteral("Eins"), QStringLiteral("1"))})});
    model->readCommands(target());
    ManualQueue* q = f.sim.queues.queue(QStringLiteral("Kestrum.commands"));
    q->runNext(); // the first read runs against the old menus
    setMenuBar({menu(QStringLiteral("Neu"), {item(QStringLiteral("Zwei"), QStringLiteral("2"))})});
    model->readCommands(target());
    QCoreApplication::processEvents(); // the first result arrives and is dropped
    EXPECT_TRUE(model->menuCommands().loading());
    EXPECT_TRUE(model->menuCommands().commands().isEmpty());
    drain();
    EXPECT_FALSE(model->menuCommands().loading());
    EXPECT_EQ(names(), QStringList({QStringLiteral("Neu › Zwei")}));
}

TEST_F(CommandsTest, OnlyTheListedItemsKeepTheirElements)
{
    // Menus, a submenu and an entry without a command: handed out by the read, never listed.
    Node exportMenu{QStringLiteral("Exportieren"), QString(), std::nullopt, true,
        {Node{QString(), std::nullopt, std::nullopt, true, {item(QStringLiteral("PDF"), QStringLiteral("e"), 1)}}}};
    setMenuBar({menu(QStringLiteral("Ablage"),
        {item(QStringLiteral("Neu"), QStringLiteral("n")), exportMenu,
            Node{QStringLiteral("Ohne"), std::nullopt, std::nullopt, true, {}}})});
    const auto settle = [this] {
        // Results come back to the main thread, and what they give back goes to the queue again.
        drain();
        drain();
    };
    read();
    settle();
    ASSERT_EQ(names(), QStringList({QStringLiteral("Ablage › Neu"), QStringLiteral("Ablage › PDF")}));
    EXPECT_EQ(held(), itemElements());

    // A newer read replaces the list and its elements; a dropped one gives back its items too.
    model->readCommands(target());
    model->readCommands(target());
    settle();
    EXPECT_EQ(model->menuCommands().commands().size(), 2);
    EXPECT_EQ(held(), itemElements());

    // A read that finds no target empties the list.
    f.sim.applications.apps[kPid].terminated = true;
    read();
    settle();
    EXPECT_TRUE(model->menuCommands().commands().isEmpty());
    EXPECT_TRUE(held().isEmpty());
    EXPECT_EQ(f.sim.accessibility.overReleases, 0);
}

class ExecuteTest : public CommandsTest {
public:
    void SetUp() override
    {
        CommandsTest::SetUp();
        model->close = [this] { ++closes; };
        setMenuBar({menu(QStringLiteral("Ablage"),
            {item(QStringLiteral("Neu"), QStringLiteral("n")),
                item(QStringLiteral("Aus"), QStringLiteral("a"), 0, false)})});
        read();
        ASSERT_EQ(model->menuCommands().commands().size(), 2);
        neu = model->menuCommands().commands().at(0);
    }

    // The delay, then the press on the queue, then its report.
    void finish()
    {
        f.sim.scheduler.advance(0.2);
        drain();
    }

    CommandItem neu;
    int closes = 0;
};

TEST_F(ExecuteTest, RefusalsInTheirOrder)
{
    const QString refused = QStringLiteral("Befehl nicht verfügbar. Bitte die Liste erneut laden.");
    struct Case {
        const char* what;
        std::function<void(ExecuteTest&, CommandItem&)> arrange;
    };
    const QList<Case> cases = {
        {"press in flight",
            [](ExecuteTest& t, CommandItem&) {
                t.model->menuCommands().setExecuting(true);
                // Every later check would fail too; the first one answers.
                t.f.sim.accessibility.trusted = false;
            }},
        {"disabled", [](ExecuteTest& t, CommandItem& c) { c = t.model->menuCommands().commands().at(1); }},
        {"untrusted", [](ExecuteTest& t, CommandItem&) { t.f.sim.accessibility.trusted = false; }},
        {"no such process", [](ExecuteTest& t, CommandItem&) { t.f.sim.applications.apps.erase(kPid); }},
        {"terminated", [](ExecuteTest& t, CommandItem&) { t.f.sim.applications.apps[kPid].terminated = true; }},
        {"no target", [](ExecuteTest& t, CommandItem&) { t.model->menuCommands().setTarget(std::nullopt); }},
        {"another target",
            [](ExecuteTest& t, CommandItem&) {
                t.model->menuCommands().setTarget(RunningApplication{99, QStringLiteral("Andere"), QString()});
            }},
    };
    for (const Case& c : cases) {
        SetUp();
        CommandItem it = neu;
        const int checksBefore = f.sim.accessibility.checks;
        c.arrange(*this, it);
        model->menuCommands().setStatus(QString());
        const bool executing = model->menuCommands().executing();
        model->executeCommand(it);
        EXPECT_EQ(model->menuCommands().status(), refused) << c.what;
        EXPECT_EQ(model->menuCommands().executing(), executing) << c.what;
        EXPECT_EQ(closes, 0) << c.what;
        EXPECT_TRUE(f.sim.applications.activations.isEmpty()) << c.what;
        if (QByteArray(c.what) == "press in flight" || QByteArray(c.what) == "disabled") {
            EXPECT_EQ(f.sim.accessibility.checks, checksBefore) << c.what << ": trust asked too early";
        }
        finish();
        EXPECT_TRUE(f.sim.accessibility.presses.isEmpty()) << c.what;
        closes = 0;
    }
}

TEST_F(ExecuteTest, ActivationFailure)
{
    f.sim.applications.apps[kPid].activates = false;
    model->executeCommand(neu);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(model->menuCommands().executing());
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("Die Ziel-App konnte nicht aktiviert werden."));
    finish();
    EXPECT_TRUE(f.sim.accessibility.presses.isEmpty());
}

TEST_F(ExecuteTest, PressChecksAfterTheDelay)
{
    const QString gone = QStringLiteral("Befehl nicht mehr verfügbar. Ziel-App aktivieren und Liste erneut laden.");
    struct Case {
        const char* what;
        std::function<void(ExecuteTest&)> during;
    };
    const QList<Case> cases = {
        {"another app in front", [](ExecuteTest& t) { t.f.sim.applications.frontmost = 99; }},
        {"became disabled",
            [](ExecuteTest& t) {
                t.f.sim.accessibility.element(AxElement{t.neu.element}).attributes[axattr::kEnabled]
                    = {ax::kSuccess, false};
            }},
        {"trust lost", [](ExecuteTest& t) { t.f.sim.accessibility.trusted = false; }},
        {"press refused",
            [](ExecuteTest& t) { t.f.sim.accessibility.element(AxElement{t.neu.element}).pressResult = ax::kFailure; }},
    };
    for (const Case& c : cases) {
        SetUp();
        model->executeCommand(neu);
        EXPECT_TRUE(model->menuCommands().executing()) << c.what;
        EXPECT_EQ(closes, 1) << c.what;
        c.during(*this);
        finish();
        EXPECT_FALSE(model->menuCommands().executing()) << c.what;
        EXPECT_EQ(model->menuCommands().status(), gone) << c.what;
        closes = 0;
    }
}

TEST_F(ExecuteTest, SuccessfulPress)
{
    model->executeCommand(neu);
    EXPECT_EQ(f.sim.applications.activations, QList<qint64>({kPid}));
    // Nothing is pressed before the delay has passed.
    f.sim.scheduler.advance(0.19);
    drain();
    EXPECT_TRUE(f.sim.accessibility.presses.isEmpty());
    // A newer read does not void the report of a press.
    model->readCommands(std::nullopt);
    finish();
    EXPECT_EQ(f.sim.accessibility.presses, QList<AxElement>({AxElement{neu.element}}));
    EXPECT_EQ(f.sim.accessibility.timeouts.value(neu.element), 0.3);
    EXPECT_FALSE(model->menuCommands().executing());
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("Befehl ausgeführt: Ablage › Neu"));
}

TEST_F(ExecuteTest, APressOutlivesTheListItCameFrom)
{
    model->executeCommand(neu);
    // Within the delay the menus change and are read anew: the pressed entry is no longer listed.
    setMenuBar({menu(QStringLiteral("Ablage"), {item(QStringLiteral("Öffnen"), QStringLiteral("o"))})});
    read();
    drain();
    ASSERT_EQ(names(), QStringList({QStringLiteral("Ablage › Öffnen")}));
    EXPECT_TRUE(held().contains(neu.element));
    finish();
    EXPECT_EQ(f.sim.accessibility.presses, QList<AxElement>({AxElement{neu.element}}));
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("Befehl ausgeführt: Ablage › Neu"));
    // Given back once the press has reported.
    drain();
    EXPECT_EQ(held(), itemElements());
    EXPECT_EQ(f.sim.accessibility.overReleases, 0);
}

} // namespace
} // namespace kestrum
