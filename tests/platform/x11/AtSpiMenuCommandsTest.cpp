// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuCommands.h"
#include "model/Model.h"
#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/AtSpiFrontmost.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThreadQueueFactory.h"
#include "platform/linux/Xcb.h"
#include "platform/sim/SimPlatform.h"
#include "support/AtSpiBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <signal.h>

using namespace kestrum;

namespace {

// The menu reader against a real Qt application on a private accessibility bus: the model runs
// on simulated facilities except the accessibility backend and the clock.
class AtSpiMenuCommandsTest : public ::testing::Test {
protected:
    // One accessibility bus for the suite: a launcher started right after another one ended
    // could find the name still taken.
    static void SetUpTestSuite() { bus = new test::AtSpiBus; }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(bus->start()) << bus->error().toStdString();
        ASSERT_TRUE(markers.isValid());
        ASSERT_TRUE(fixture.start(KESTRUM_MENU_FIXTURE, {markers.path()})) << "the fixture did not start";
        sim.applications.add(fixture.pid(), QStringLiteral("MenuFixture"));
        sim.applications.frontmost = fixture.pid();
        sim.applications.own = QCoreApplication::applicationPid();
        auto suite = sim.defaults.suite(QStringLiteral("Kestrum.AtSpiTests"));
        model = std::make_unique<Model>(sim.platform().with<Clock>(clock).with<Accessibility>(accessibility), suite,
            false, std::make_shared<SimPasteboard>(QStringLiteral("atspi")), QString());
    }

    void read()
    {
        model->readCommands(*sim.applications.application(fixture.pid()));
        sim.queues.runAll();
        QCoreApplication::processEvents();
    }

    // The bridge of a freshly started application registers after a while: read until its menus show.
    bool readUntilListed(int seconds = 20)
    {
        return readUntil([this] { return !model->menuCommands().commands().isEmpty(); }, seconds);
    }

    template <typename F> bool readUntil(F done, int seconds = 20)
    {
        QDeadlineTimer deadline(seconds * 1000);
        do {
            read();
            if (done())
                return true;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        return false;
    }

    QStringList names() const
    {
        QStringList out;
        for (const CommandItem& c : model->menuCommands().commands())
            out.append(c.name + QLatin1Char(' ') + c.keys);
        return out;
    }

    static test::AtSpiBus* bus;
    test::FixtureProcess fixture;
    QTemporaryDir markers;
    SimPlatform sim;
    SystemClock clock;
    AtSpiAccessibility accessibility;
    std::unique_ptr<Model> model;
};

test::AtSpiBus* AtSpiMenuCommandsTest::bus = nullptr;

TEST_F(AtSpiMenuCommandsTest, ListsTheMenuEntriesWithTheirKeys)
{
    ASSERT_TRUE(readUntilListed()) << model->menuCommands().status().toStdString();
    struct Row {
        QString name;
        QString keys;
        bool enabled;
    };
    const QList<Row> expected = {
        {QStringLiteral("Ablage › Neu"), QStringLiteral("⌘N"), true},
        {QStringLiteral("Ablage › PDF"), QStringLiteral("⇧⌘E"), true},
        {QStringLiteral("Ablage › Gesperrt"), QStringLiteral("⌘G"), false},
    };
    ASSERT_EQ(model->menuCommands().commands().size(), expected.size()) << model->menuCommands().status().toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const CommandItem& c = model->menuCommands().commands().at(i);
        EXPECT_EQ(c.name, expected.at(i).name) << i;
        EXPECT_EQ(c.keys, expected.at(i).keys) << i;
        EXPECT_EQ(c.enabled, expected.at(i).enabled) << i;
        EXPECT_EQ(c.pid, qint32(fixture.pid()));
    }
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("3 Menübefehle geladen."));
}

TEST_F(AtSpiMenuCommandsTest, TheActiveWindowsMenuBarIsFoundDeepInside)
{
    // Its second window holds its menu bar four widgets down and has the keyboard.
    fixture.stop();
    ASSERT_TRUE(fixture.start(KESTRUM_MENU_FIXTURE, {markers.path(), QStringLiteral("--second")}));
    sim.applications.add(fixture.pid(), QStringLiteral("MenuFixture"));
    sim.applications.frontmost = fixture.pid();
    const QStringList expected = {QStringLiteral("Fenster › Schließen ⌘W")};
    EXPECT_TRUE(readUntil([&] { return names() == expected; })) << names().join(QLatin1Char('|')).toStdString();
}

TEST_F(AtSpiMenuCommandsTest, ALongMenuKeepsOnlyTheListedEntries)
{
    // A menu of a thousand entries after the three of Ablage: the first 400 are listed, and
    // nothing of the rest is kept once the read is done.
    fixture.stop();
    ASSERT_TRUE(fixture.start(KESTRUM_MENU_FIXTURE, {markers.path(), QStringLiteral("1000")}));
    sim.applications.add(fixture.pid(), QStringLiteral("MenuFixture"));
    sim.applications.frontmost = fixture.pid();
    ASSERT_TRUE(readUntilListed()) << model->menuCommands().status().toStdString();
    // Whatever a report gives back goes to the queue.
    sim.queues.runAll();
    const QStringList listed = names();
    ASSERT_EQ(listed.size(), 400) << model->menuCommands().status().toStdString();
    EXPECT_EQ(listed.at(2), QStringLiteral("Ablage › Gesperrt ⌘G"));
    EXPECT_EQ(listed.at(3), QStringLiteral("Viele › Eintrag 0 ⌥⌘0"));
    EXPECT_EQ(listed.at(399), QStringLiteral("Viele › Eintrag 396 ⌥⌘6"));
    const AtSpiAccessibility::Kept kept = accessibility.kept();
    EXPECT_EQ(kept.elements, 400);
    EXPECT_EQ(kept.readsAhead, 0);

    // A read that finds the application gone gives back the last list's entries.
    fixture.stop();
    sim.applications.apps[fixture.lastPid()].terminated = true;
    model->readCommands(*sim.applications.application(fixture.lastPid()));
    sim.queues.runAll();
    EXPECT_EQ(accessibility.kept().elements, 0);
}

// Where X names no active window, the front comes from the accessibility bus: the active frame
// found at the start, then the windows' own activation and deactivation.
TEST_F(AtSpiMenuCommandsTest, TheFrontIsTheApplicationWhoseWindowTheBusAnnouncedActive)
{
    fixture.stop();
    ASSERT_TRUE(fixture.start(KESTRUM_MENU_FIXTURE, {markers.path(), QStringLiteral("--second")}));
    sim.applications.add(fixture.pid(), QStringLiteral("MenuFixture"));
    sim.applications.frontmost = fixture.pid();
    ASSERT_TRUE(readUntilListed()) << model->menuCommands().status().toStdString();

    ThreadQueueFactory queues;
    AtSpiFrontmost frontmost(queues);
    const auto until = [](auto condition) {
        QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        return condition();
    };
    const auto front = [&] { return frontmost.current().value_or(RunningApplication{}); };
    EXPECT_TRUE(until([&] { return front().pid == fixture.pid(); })) << front().pid;
    EXPECT_EQ(front().name, QStringLiteral("MenuFixture"));

    // The keyboard to nobody: the fixture's window deactivates.
    xcb_window_t root = 0;
    xcb_connection_t* c = connectDisplay({}, &root);
    ASSERT_TRUE(c);
    xcb_window_t window = XCB_WINDOW_NONE;
    {
        const XcbReply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        ASSERT_TRUE(focus);
        window = focus->focus;
    }
    // The keyboard goes back where a display without a window manager keeps it, whatever happens.
    const auto restore = qScopeGuard([c] {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        xcb_disconnect(c);
    });
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_WINDOW_NONE, XCB_CURRENT_TIME);
    xcb_flush(c);
    EXPECT_TRUE(until([&] { return !frontmost.current(); })) << front().pid;

    // And back: it activates again.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
    EXPECT_TRUE(until([&] { return front().pid == fixture.pid(); })) << front().pid;
}

TEST_F(AtSpiMenuCommandsTest, ExecutingAnEntryRunsItsAction)
{
    ASSERT_TRUE(readUntilListed()) << model->menuCommands().status().toStdString();
    const CommandItem neu = model->menuCommands().commands().at(0);
    ASSERT_EQ(neu.name, QStringLiteral("Ablage › Neu"));
    model->executeCommand(neu);
    ASSERT_TRUE(model->menuCommands().executing());
    sim.scheduler.advance(0.2);
    sim.queues.runAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->menuCommands().status(), QStringLiteral("Befehl ausgeführt: Ablage › Neu"));
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(markers.filePath(QStringLiteral("Neu"))) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(markers.filePath(QStringLiteral("Neu"))));
    EXPECT_FALSE(QFile::exists(markers.filePath(QStringLiteral("PDF"))));
}

TEST_F(AtSpiMenuCommandsTest, ADisabledBusIsRefusedAndAQuitApplicationIsGone)
{
    ASSERT_TRUE(readUntilListed()) << model->menuCommands().status().toStdString();
    const CommandItem neu = model->menuCommands().commands().at(0);
    fixture.stop();
    qint32 owner = 0;
    EXPECT_EQ(accessibility.pid(AxElement{neu.element}, &owner), ax::kInvalidElement);
    EXPECT_NE(accessibility.perform(AxElement{neu.element}, axattr::kPress), ax::kSuccess);

    ASSERT_TRUE(bus->setEnabled(false));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !accessibility.isProcessTrusted(false); }, 5000))
        << "the launcher announces the change";
    sim.applications.add(fixture.lastPid(), QStringLiteral("MenuFixture"));
    model->readCommands(*sim.applications.application(fixture.lastPid()));
    sim.queues.runAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->menuCommands().status(),
        QStringLiteral("macOS verweigert dieser gestarteten Kestrum-App den Zugriff (AX -25211), auch wenn ein alter "
                       "Eintrag eingeschaltet ist."));
}

TEST_F(AtSpiMenuCommandsTest, TrustIsWhatTheLauncherLastAnnouncedWithoutAskingItAgain)
{
    AtSpiAccessibility fresh;
    EXPECT_TRUE(fresh.isProcessTrusted(false));
    // A stopped launcher keeps its name and answers nothing: a question to it would time out.
    const pid_t launcher = pid_t(bus->launcherPid());
    ASSERT_EQ(::kill(launcher, SIGSTOP), 0);
    const bool whileStopped = fresh.isProcessTrusted(false);
    ::kill(launcher, SIGCONT);
    EXPECT_TRUE(whileStopped) << "the known state is answered without a round trip";

    ASSERT_TRUE(bus->setEnabled(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fresh.isProcessTrusted(false); }, 5000));
    ASSERT_TRUE(bus->setEnabled(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fresh.isProcessTrusted(false); }, 5000));
}

TEST_F(AtSpiMenuCommandsTest, AnApplicationThatDoesNotAnswerIsReportedWithinTheTimeOut)
{
    ASSERT_TRUE(readUntilListed()) << model->menuCommands().status().toStdString();
    // A stopped process keeps its bus name but answers nothing.
    ASSERT_EQ(::kill(pid_t(fixture.pid()), SIGSTOP), 0);
    read();
    ::kill(pid_t(fixture.pid()), SIGCONT);
    EXPECT_TRUE(model->menuCommands().commands().isEmpty());
    EXPECT_EQ(model->menuCommands().status(),
        QStringLiteral("Die ausgewählte App antwortet gerade nicht. Erneut laden oder eine andere App wählen."));
}

TEST(AtSpiKeyBindingTest, OnlyAcceleratorsBecomeACharacterAndModifierBits)
{
    struct Case {
        QString binding;
        // Empty: no command.
        QString key;
        qint64 mods = 0;
    };
    constexpr qint64 kOnly = axmod::kNoCommand;
    const QList<Case> cases = {
        // GTK 3 (mousepad): access key, access path, accelerator.
        {QStringLiteral("n;<Alt>d:n;<Primary>n"), QStringLiteral("n"), 0},
        {QStringLiteral("f;<Alt>d:f;<Primary><Shift>n"), QStringLiteral("n"), axmod::kShift},
        {QStringLiteral("l;<Alt>b:l;<Primary><Shift>Delete"), QStringLiteral("Delete"), axmod::kShift},
        {QStringLiteral("u;<Alt>b:u:u;<Primary><Alt>u"), QStringLiteral("u"), axmod::kOption},
        {QStringLiteral("v;<Alt>b:v:v;<Alt>Up"), QStringLiteral("Up"), axmod::kOption | kOnly},
        {QStringLiteral("v;<Alt>a:v;F11"), QStringLiteral("F11"), kOnly},
        {QStringLiteral("a;<Alt>d:a;"), QString()},
        {QStringLiteral("<Alt>d;<Alt>d;"), QString()},
        // Qt 5 (featherpad): the shortcut, else the access key as the title spells it.
        {QStringLiteral("Ctrl+N"), QStringLiteral("N"), 0},
        {QStringLiteral("Ctrl+Alt+P"), QStringLiteral("P"), axmod::kOption},
        {QStringLiteral("F1"), QStringLiteral("F1"), kOnly},
        {QStringLiteral("Alt+Right"), QStringLiteral("Right"), axmod::kOption | kOnly},
        {QStringLiteral("Alt+C"), QString()},
        {QStringLiteral("Alt+s"), QString()},
        {QStringLiteral("Alt+1"), QString()},
        // Qt 6 (the fixture) alike.
        {QStringLiteral("Ctrl+Shift+E"), QStringLiteral("E"), axmod::kShift},
        {QStringLiteral("Alt+O"), QString()},
        {QStringLiteral("Alt+E"), QString()},
        // A list of an access key and a shortcut.
        {QStringLiteral("Alt+N;Ctrl+N"), QStringLiteral("N"), 0},
        // Keys and modifiers of either spelling.
        {QStringLiteral("Alt+F4"), QStringLiteral("F4"), axmod::kOption | kOnly},
        {QStringLiteral("Meta+Ctrl+Alt+Shift+K"), QStringLiteral("K"),
            axmod::kControl | axmod::kOption | axmod::kShift},
        {QStringLiteral("Ctrl++"), QStringLiteral("+"), 0},
        {QStringLiteral("Ctrl+;"), QStringLiteral(";"), 0},
        {QStringLiteral("Alt+X;Ctrl+;"), QStringLiteral(";"), 0},
        {QStringLiteral("<Control><Shift>s"), QStringLiteral("s"), axmod::kShift},
        {QStringLiteral("<Super>x"), QStringLiteral("x"), axmod::kControl | kOnly},
        {QString(), QString()},
        {QStringLiteral("  "), QString()},
        {QStringLiteral("Hyper+Q"), QString()},
        // A sequence of two keys cannot be shown as one character.
        {QStringLiteral("Ctrl+K, Ctrl+D"), QString()},
        {QStringLiteral("Ctrl+K, D"), QString()},
        {QStringLiteral("Alt+\t"), QString()},
        {QStringLiteral("<Control>+x+y"), QString()},
    };
    for (const Case& c : cases) {
        const auto parsed = AtSpiAccessibility::parseKeyBinding(c.binding);
        if (c.key.isEmpty()) {
            EXPECT_FALSE(parsed.has_value()) << c.binding.toStdString() << " -> " << parsed->key.toStdString();
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << c.binding.toStdString();
        EXPECT_EQ(parsed->key, c.key) << c.binding.toStdString();
        EXPECT_EQ(parsed->modifiers, c.mods) << c.binding.toStdString();
    }
}

} // namespace
