// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"
#include "capture/CaptureRunner.h"
#include "core/ClipboardArchive.h"
#include "core/MenuCommands.h"
#include "core/Preferences.h"
#include "media/ArtworkStore.h"
#include "media/MediaPlayback.h"
#include "menubar/MenuBarApps.h"
#include "model/Model.h"
#include "platform/sim/SimHotKeys.h"
#include "platform/sim/SimKeyMonitor.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimPointer.h"
#include "platform/sim/SimScreens.h"
#include "platform/sim/SimWindowing.h"
#include "setup/LoginItemStore.h"
#include "setup/OnboardingState.h"
#include "support/HeldFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QHideEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>

namespace kestrum {
namespace {

constexpr quint64 kSuper = ModifierFlag::control; // the role of Control
constexpr quint64 kCommand = ModifierFlag::command; // the role of Command (Ctrl)
const HotKeyCombination kSuperV{MacKeyCode::v, HotKeyModifier::control};
const HotKeyCombination kAltV{MacKeyCode::v, HotKeyModifier::option};
const HotKeyCombination kSuperShiftV{MacKeyCode::v, HotKeyModifier::control | HotKeyModifier::shift};
const RunningApplication kEditor{100, QStringLiteral("Editor"), QStringLiteral("org.example.Editor")};
const RunningApplication kBrowser{200, QStringLiteral("Browser"), QStringLiteral("org.example.Browser")};

// A 1920 x 1080 display without a notch: the 160 x 24 tab at its top centre.
const QRectF kScreen(0, 0, 1920, 1080);
const QRectF kTab(880, 1056, 160, 24);
const QPointF kOnNotch(960, 1070);
const QPointF kFarAway(100, 100);

// A frame of the given size centred on the tab, hanging from the top of the screen.
QRectF hanging(double width, double height)
{
    return {960.0 - width / 2.0, 1080.0 - height, width, height};
}

const QString kActive = QStringLiteral(" ist aktiv. Eintrag wählen, dann mit ⌘ V einfügen.");
const QString kTaken = QStringLiteral(" ist bereits belegt. Bitte eine andere Kombination wählen.");

KeyEvent keyDown(int code, quint64 flags, quintptr window = 0)
{
    return {KeyEventType::keyDown, code, flags, window};
}
KeyEvent flagsChanged(quint64 flags, quintptr window = 0)
{
    return {KeyEventType::flagsChanged, MacKeyCode::command, flags, window};
}

// Forwards to the simulated hot keys and notes what is taken down, so the order shows.
class LoggingHotKeys final : public HotKeys {
public:
    LoggingHotKeys(SimHotKeys& inner, QStringList& log)
        : m_inner(inner)
        , m_log(log)
    {
    }
    Registration registerHotKey(const HotKeyCombination& combination, const HotKeyId& id) override
    {
        return m_inner.registerHotKey(combination, id);
    }
    void unregisterHotKey(Ref ref) override
    {
        m_log.append(QStringLiteral("unregister hot key"));
        m_inner.unregisterHotKey(ref);
    }
    Ref installHandler(std::function<void(const HotKeyId&)> handler) override
    {
        return m_inner.installHandler(std::move(handler));
    }
    void removeHandler(Ref ref) override
    {
        m_log.append(QStringLiteral("remove hot-key handler"));
        m_inner.removeHandler(ref);
    }
    Ref installStatusHandler(std::function<void(Ref, HotKeyStatus)> handler) override
    {
        return m_inner.installStatusHandler(std::move(handler));
    }
    void removeStatusHandler(Ref ref) override
    {
        m_log.append(QStringLiteral("remove hot-key status handler"));
        m_inner.removeStatusHandler(ref);
    }

private:
    SimHotKeys& m_inner;
    QStringList& m_log;
};

class LoggingKeyMonitor final : public KeyMonitor {
public:
    LoggingKeyMonitor(SimKeyMonitor& inner, QStringList& log)
        : m_inner(inner)
        , m_log(log)
    {
    }
    Token addGlobalMonitor(quint64 mask, std::function<void(const KeyEvent&)> handler) override
    {
        const Token token = m_inner.addGlobalMonitor(mask, std::move(handler));
        m_global.insert(token);
        masks.append(mask);
        return token;
    }
    Token addLocalMonitor(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler) override
    {
        masks.append(mask);
        return m_inner.addLocalMonitor(mask, std::move(handler));
    }
    void removeMonitor(Token token) override
    {
        m_log.append(
            m_global.count(token) ? QStringLiteral("remove global monitor") : QStringLiteral("remove local monitor"));
        m_inner.removeMonitor(token);
    }
    QList<quint64> masks;

private:
    SimKeyMonitor& m_inner;
    QStringList& m_log;
    std::set<Token> m_global;
};

// Cases in tables reach the fixture through a reference, so its parts are public.
class AppDelegateTest : public ::testing::Test {
public:
    SimPlatform sim;
    QTemporaryDir folder;
    std::shared_ptr<SimDefaults> suite
        = std::static_pointer_cast<SimDefaults>(sim.defaults.suite(QStringLiteral("Kestrum.AppDelegateTests.test")));
    std::shared_ptr<SimPasteboard> board = std::make_shared<SimPasteboard>(QStringLiteral("delegate-test"));
    SimWindowing desk;
    SimScreens& screens = desk.screens;
    SimPointer& pointer = desk.pointer;
    SimWorkspace& workspace = desk.workspace;
    SimHotKeys& hotKeys = desk.hotKeys;
    SimKeyMonitor& keyMonitor = desk.keyMonitor;
    SimStatusItems& statusItems = desk.statusItems;
    QStringList teardownLog;
    LoggingHotKeys loggedHotKeys{hotKeys, teardownLog};
    LoggingKeyMonitor loggedKeys{keyMonitor, teardownLog};
    SimPanelWindow* panel = nullptr;
    SimTrackToastWindow* wing = nullptr;
    std::unique_ptr<AppDelegate> delegate;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        screens.setScreens({plainScreen(kScreen)});
        workspace.frontmost = kEditor;
        pointer.point = kFarAway;
    }

    // Drops the delegate and every stored value, for the next case of a table.
    void restart()
    {
        delegate.reset();
        panel = nullptr;
        wing = nullptr;
        suite->clear();
    }

    // The delegate and its model, not yet launched.
    AppDelegate& create()
    {
        if (!delegate) {
            PanelWindows windows;
            windows.makePanel = [this](Model&) {
                auto window = std::make_unique<SimPanelWindow>();
                panel = window.get();
                return std::unique_ptr<PanelWindow>(std::move(window));
            };
            windows.makeTrackToastWindow = [this] {
                auto window = std::make_unique<SimTrackToastWindow>();
                wing = window.get();
                return std::unique_ptr<TrackToastWindow>(std::move(window));
            };
            delegate = std::make_unique<AppDelegate>(sim.platform(),
                desk.windowing().with<HotKeys>(loggedHotKeys).with<KeyMonitor>(loggedKeys), std::move(windows), suite,
                board, folder.filePath(QStringLiteral("clipboard.sqlite")));
        }
        return *delegate;
    }
    AppDelegate& launch()
    {
        create().applicationDidFinishLaunching();
        return *delegate;
    }
    // A later start: the onboarding was completed before, so no intro plays.
    AppDelegate& launchCompleted()
    {
        suite->setBool(kWelcomeCompletedKey, true);
        return launch();
    }

    Model& model() { return delegate->model(); }
    void editPreferences(const std::function<void(PreferenceValues&)>& edit) { model().preferences().update(edit); }

    // Moves time on (running due work) and polls once.
    void pollAfter(double seconds)
    {
        sim.scheduler.advance(seconds);
        delegate->pollPointer();
    }
    // Polls at the poll interval for the given time.
    void pollFor(double seconds)
    {
        const int polls = int(seconds / AppDelegate::kPointerInterval);
        for (int i = 0; i < polls; ++i)
            pollAfter(AppDelegate::kPointerInterval);
    }
    // Opens by hover and lets the new frame settle with the pointer on the panel.
    void openByHover()
    {
        pointer.point = kOnNotch;
        delegate->pollPointer();
        ASSERT_TRUE(model().expanded());
        pollAfter(0.3);
        ASSERT_TRUE(delegate->hover().entered);
    }
    bool pressHotKey(const HotKeyCombination& combination = kSuperV) { return hotKeys.press(combination); }
};

// Launch

TEST_F(AppDelegateTest, LaunchPlacesTheCollapsedTabAndInstallsTheStatusItemHotKeyMonitorsAndPoll)
{
    launchCompleted();

    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frame(), kTab);
    ASSERT_EQ(panel->frames.size(), 1);
    EXPECT_FALSE(panel->frames.first().animated); // placed before it is shown
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isKey());
    EXPECT_EQ(panel->log, (QStringList{QStringLiteral("frame"), QStringLiteral("front")}));
    EXPECT_EQ(model().notchWidth(), 160.0);
    EXPECT_EQ(model().notchHeight(), 24.0);
    EXPECT_EQ(delegate->activationRect(), QRectF(876, 1050, 168, 30));

    EXPECT_EQ(statusItems.symbols, QStringList{QStringLiteral("rectangle.topthird.inset.filled")});
    EXPECT_EQ(statusItems.descriptions, QStringList{QStringLiteral("Kestrum")});
    EXPECT_EQ(statusItems.live, 1);

    const auto registered = hotKeys.registered();
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered.first().combination, kSuperV);
    EXPECT_EQ(registered.first().id, (HotKeyId{fourCharCode("KRHK"), 1}));
    EXPECT_EQ(hotKeys.handlerCount(), 1);
    EXPECT_EQ(model().hotkeyStatus(), QStringLiteral("⌃ V") + kActive);

    EXPECT_EQ(keyMonitor.globalCount(), 1);
    EXPECT_EQ(keyMonitor.localCount(), 1);
    // The global monitor also sees pointer presses, which drop a held Command's gesture.
    const quint64 keys = KeyEventMask::keyDown | KeyEventMask::flagsChanged;
    EXPECT_EQ(loggedKeys.masks, (QList<quint64>{keys | KeyEventMask::pointerDown, keys}));
    EXPECT_TRUE(delegate->pointerTimerActive());

    EXPECT_TRUE(model().menuApps().started());
    EXPECT_TRUE(model().loginItem().enabled()); // the very first launch turns autostart on
    EXPECT_EQ(sim.loginItems.registerCount, 1);

    // No intro after a completed onboarding.
    EXPECT_FALSE(model().introActive());
    EXPECT_FALSE(delegate->introPending());
    sim.scheduler.advance(3.0);
    EXPECT_FALSE(model().expanded());
    EXPECT_EQ(panel->frame(), kTab);
}

TEST_F(AppDelegateTest, LaunchRunsOnce)
{
    launchCompleted();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(statusItems.symbols.size(), 1);
    EXPECT_EQ(hotKeys.registerCalls, 1);
    EXPECT_EQ(keyMonitor.globalCount(), 1);
    EXPECT_EQ(keyMonitor.localCount(), 1);
}

TEST_F(AppDelegateTest, FirstStartPlaysTheGlowThenOpensTheOnboarding)
{
    struct Case {
        const char* name;
        bool reduceMotion;
        double glow;
    };
    const Case cases[] = {
        {"normal motion", false, 2.2},
        {"reduced motion", true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        sim.scheduler.advance(10.0); // nothing left over from the previous case
        workspace.reduce = c.reduceMotion;
        launch();

        EXPECT_TRUE(model().introActive());
        EXPECT_TRUE(model().onboarding().active());
        EXPECT_FALSE(model().expanded());
        EXPECT_EQ(panel->frame(), hanging(160 + 24, 24 + 16));
        EXPECT_TRUE(panel->isVisible());

        // Hover does nothing during the glow.
        pointer.point = kOnNotch;
        pollAfter(c.glow - 0.05);
        EXPECT_TRUE(model().introActive());
        EXPECT_FALSE(model().expanded());

        sim.scheduler.advance(0.05);
        EXPECT_FALSE(model().introActive());
        EXPECT_TRUE(model().expanded());
        EXPECT_EQ(model().page(), Page::onboarding);
        EXPECT_EQ(panel->frame(), hanging(640, 528));
        EXPECT_TRUE(panel->isKey());
        EXPECT_EQ(panel->log.last(), QStringLiteral("focus page"));
        pointer.point = kFarAway;
    }
}

TEST_F(AppDelegateTest, ReplayShrinksToTheGlowClearsThePinAndRestartsTheOnboarding)
{
    suite->setInteger(kWelcomeStepKey, 3);
    launchCompleted();
    model().show(Page::settings);
    model().setPanelPinned(true);
    ASSERT_EQ(model().onboarding().step(), 3);

    model().startWelcome();
    EXPECT_FALSE(model().expanded());
    EXPECT_FALSE(model().panelPinned());
    EXPECT_TRUE(model().introActive());
    EXPECT_EQ(model().onboarding().step(), 0);
    EXPECT_EQ(panel->frame(), hanging(184, 40));

    sim.scheduler.advance(2.2);
    EXPECT_TRUE(model().expanded());
    EXPECT_EQ(model().page(), Page::onboarding);
    EXPECT_EQ(panel->frame(), hanging(640, 528));
}

TEST_F(AppDelegateTest, ReplayDuringACaptureDoesNothing)
{
    launchCompleted();
    model().captureRunner().setBusy(true);
    model().startWelcome();
    EXPECT_FALSE(model().introActive());
    EXPECT_FALSE(model().onboarding().active());
    EXPECT_FALSE(delegate->introPending());
    EXPECT_EQ(panel->frame(), kTab);
}

TEST_F(AppDelegateTest, BecomingActiveTakesTheLoginItemStatus)
{
    launchCompleted();
    sim.loginItems.current = LoginItemStatus::requiresApproval;
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(model().loginItem().status(), LoginItemStatus::requiresApproval);
}

TEST_F(AppDelegateTest, MainMenuKeysAreCtrlAndTheRowKey)
{
    create();
    QWidget host;
    delegate->installMenu(&host);
    struct Row {
        QString title;
        QKeySequence key;
    };
    const QList<Row> rows = {
        {QStringLiteral("Kestrum beenden"), QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {QStringLiteral("Widerrufen"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {QStringLiteral("Wiederholen"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {QStringLiteral("Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X)},
        {QStringLiteral("Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C)},
        {QStringLiteral("Einsetzen"), QKeySequence(Qt::CTRL | Qt::Key_V)},
        {QStringLiteral("Alles auswählen"), QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    const auto actions = host.actions();
    ASSERT_EQ(actions.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].title.toStdString());
        EXPECT_EQ(actions[i]->text(), rows[i].title);
        EXPECT_EQ(actions[i]->shortcuts(), QList<QKeySequence>{rows[i].key});
    }
}

// Teardown

TEST_F(AppDelegateTest, TeardownTakesEverythingDownInOrderAndCancelsTheIntro)
{
    launch(); // a first start: the intro is pending
    ASSERT_TRUE(delegate->introPending());
    teardownLog.clear();

    delegate->applicationWillTerminate();

    EXPECT_EQ(teardownLog,
        (QStringList{QStringLiteral("unregister hot key"), QStringLiteral("remove hot-key handler"),
            QStringLiteral("remove hot-key status handler"), QStringLiteral("remove global monitor"),
            QStringLiteral("remove local monitor")}));
    EXPECT_FALSE(delegate->pointerTimerActive());
    ASSERT_NE(model().timer(), nullptr);
    EXPECT_FALSE(model().timer()->isActive());
    EXPECT_FALSE(delegate->introPending());
    EXPECT_EQ(sim.scheduler.pending(), 0u);
    EXPECT_TRUE(hotKeys.registered().isEmpty());
    EXPECT_EQ(hotKeys.handlerCount(), 0);
    EXPECT_EQ(hotKeys.statusHandlerCount(), 0);
    EXPECT_EQ(keyMonitor.globalCount(), 0);
    EXPECT_EQ(keyMonitor.localCount(), 0);

    sim.scheduler.advance(3.0);
    EXPECT_FALSE(model().expanded());

    // Popups no longer count once the observers are gone.
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    EXPECT_EQ(delegate->menuDepth(), 0);
    popup.hide();

    // A second call (the destructor makes one) does nothing more.
    delegate->applicationWillTerminate();
    delegate.reset();
    EXPECT_EQ(teardownLog.size(), 5);
}

// A copy waiting for a history file that another program held is written at quit once the file
// is free, before the retry timer would have come round.
TEST_F(AppDelegateTest, TeardownWritesTheCopiesThatWaitForTheHistoryFile)
{
    launchCompleted();
    const QString file = folder.filePath(QStringLiteral("clipboard.sqlite"));
    test::HeldFile holder(file, test::Hold::exclusive);
    ASSERT_TRUE(holder.holding());
    board->externalCopy(QStringLiteral("beim Beenden"));
    model().pollClipboard();
    ASSERT_EQ(model().clips().size(), 1);
    holder.release();

    delegate->applicationWillTerminate();
    const QList<Clip> stored = ClipboardArchive(QUrl::fromLocalFile(file)).load();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().text, QStringLiteral("beim Beenden"));
}

TEST_F(AppDelegateTest, TeardownCancelsAnArmedGesture)
{
    launchCompleted();
    keyMonitor.injectGlobal(flagsChanged(kCommand));
    ASSERT_TRUE(delegate->gesture().isArmed());
    delegate->applicationWillTerminate();
    EXPECT_FALSE(delegate->gesture().isArmed());
    sim.scheduler.advance(2.0);
    EXPECT_FALSE(model().expanded());
    EXPECT_FALSE(delegate->commandVisible());
}

// Hover

TEST_F(AppDelegateTest, PointerOnTheNotchOpensOnTheFirstPollWithoutTakingTheKeyboard)
{
    launchCompleted();
    delegate->pollPointer();
    EXPECT_FALSE(model().expanded());

    pointer.point = kOnNotch;
    delegate->pollPointer();
    EXPECT_TRUE(model().expanded());
    EXPECT_EQ(model().page(), Page::home);
    EXPECT_EQ(panel->frame(), hanging(620, 378));
    EXPECT_FALSE(panel->isKey());
    EXPECT_TRUE(delegate->hover().entered);
    EXPECT_EQ(model().menuCommands().target(), kEditor);
}

TEST_F(AppDelegateTest, LeavingClosesAfterTheCloseDelay)
{
    launchCompleted();
    openByHover();
    pointer.point = kFarAway;
    pollAfter(0.0);
    pollAfter(0.45);
    EXPECT_TRUE(model().expanded());
    pollAfter(0.1);
    EXPECT_FALSE(model().expanded());
    EXPECT_EQ(panel->frame(), kTab);
}

// Beside XWayland the pointer can go where X cannot follow it, its last point still on the panel.
TEST_F(AppDelegateTest, APointerOnASurfaceXCannotSeeIsOnNoneOfOurs)
{
    launchCompleted();
    openByHover();
    pointer.point = hanging(620, 378).center();
    pointer.isLocated = false;
    EXPECT_FALSE(delegate->pointerInside());
    pollAfter(0.0);
    pollAfter(0.45);
    EXPECT_TRUE(model().expanded());
    pollAfter(0.1);
    EXPECT_FALSE(model().expanded());

    // Nor does its last point on the notch open the panel again.
    pointer.point = kOnNotch;
    pollFor(1.0);
    EXPECT_FALSE(model().expanded());
    pointer.isLocated = true;
    pollAfter(0.0);
    EXPECT_TRUE(model().expanded());
}

TEST_F(AppDelegateTest, AfterACollapseOnTheNotchItStaysClosedUntilThePointerLeftOnce)
{
    launchCompleted();
    openByHover();
    statusItems.click(); // closes with the pointer still on the notch
    ASSERT_FALSE(model().expanded());
    EXPECT_TRUE(delegate->hover().suppressed);

    pollFor(1.0);
    EXPECT_FALSE(model().expanded());

    pointer.point = kFarAway;
    pollAfter(0.1);
    EXPECT_FALSE(delegate->hover().suppressed);
    pointer.point = kOnNotch;
    pollAfter(0.1);
    EXPECT_TRUE(model().expanded());
}

TEST_F(AppDelegateTest, AHotKeyOpeningFarFromTheNotchStaysOpenUntilThePointerVisited)
{
    launchCompleted();
    ASSERT_TRUE(pressHotKey());
    ASSERT_TRUE(model().expanded());
    EXPECT_FALSE(delegate->hover().entered);

    pollFor(5.0);
    EXPECT_TRUE(model().expanded());

    pointer.point = QPointF(960, 800); // on the open panel
    pollAfter(0.1);
    EXPECT_TRUE(delegate->hover().entered);
    pointer.point = kFarAway;
    pollAfter(0.1);
    pollAfter(0.45);
    EXPECT_TRUE(model().expanded());
    pollAfter(0.1);
    EXPECT_FALSE(model().expanded());
}

TEST_F(AppDelegateTest, AHeldButtonKeepsTheOpenPanelAndTheCloseTimingRestartsAfterRelease)
{
    launchCompleted();
    openByHover();
    pointer.point = kFarAway;
    pointer.buttons = MouseButton::left;
    pollFor(2.0);
    EXPECT_TRUE(model().expanded());

    pointer.buttons = {};
    pollAfter(0.1);
    pollAfter(0.45);
    EXPECT_TRUE(model().expanded());
    pollAfter(0.1);
    EXPECT_FALSE(model().expanded());
}

TEST_F(AppDelegateTest, WhatBlocksHoverKeepsThePanelClosedAndKeepsItOpen)
{
    struct Case {
        const char* name;
        std::function<void(AppDelegateTest&, bool)> block;
    };
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(20, 20);
    const Case cases[] = {
        {"interaction lock",
            [](AppDelegateTest& t, bool on) {
                if (on)
                    t.model().raiseInteractionLock();
                else
                    t.model().lowerInteractionLock();
            }},
        {"open menu",
            [&popup](AppDelegateTest&, bool on) {
                if (on)
                    popup.show();
                else
                    popup.hide();
            }},
        {"pin", [](AppDelegateTest& t, bool on) { t.model().setPanelPinned(on); }},
        {"mouse button",
            [](AppDelegateTest& t, bool on) { t.pointer.buttons = on ? MouseButton::left : MouseButtons(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        launchCompleted();

        // Closed: the pointer rests on the notch, nothing opens until the block goes.
        c.block(*this, true);
        pointer.point = kOnNotch;
        pollFor(1.0);
        EXPECT_FALSE(model().expanded());
        c.block(*this, false);
        pollAfter(0.1);
        ASSERT_TRUE(model().expanded());
        pollAfter(0.3);

        // Open: the pointer leaves, nothing closes until the block goes; then the delay starts anew.
        c.block(*this, true);
        pointer.point = kFarAway;
        pollFor(2.0);
        EXPECT_TRUE(model().expanded());
        c.block(*this, false);
        pollAfter(0.1);
        pollAfter(0.45);
        EXPECT_TRUE(model().expanded());
        pollAfter(0.1);
        EXPECT_FALSE(model().expanded());
    }
}

TEST_F(AppDelegateTest, MenuDepthCountsOpenPopupsAndNeverGoesBelowZero)
{
    launchCompleted();
    QWidget first(nullptr, Qt::Popup);
    QWidget second(nullptr, Qt::Popup);
    QWidget plain;
    plain.show();
    EXPECT_EQ(delegate->menuDepth(), 0);
    first.show();
    second.show();
    EXPECT_EQ(delegate->menuDepth(), 2);
    second.hide();
    first.hide();
    EXPECT_EQ(delegate->menuDepth(), 0);
    QHideEvent hide;
    QCoreApplication::sendEvent(&first, &hide);
    EXPECT_EQ(delegate->menuDepth(), 0);
    first.show();
    EXPECT_EQ(delegate->menuDepth(), 1);
    first.hide();
}

TEST_F(AppDelegateTest, AfterAFrameChangeHoverWaitsAFifthOfASecond)
{
    struct Case {
        const char* name;
        bool changePage;
    };
    const Case cases[] = {
        {"just opened", false},
        {"page with another height", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        launchCompleted();
        editPreferences([](PreferenceValues& v) { v.closeDelay = 0.0; });
        pointer.point = kOnNotch;
        delegate->pollPointer();
        ASSERT_TRUE(model().expanded());
        if (c.changePage) {
            pollAfter(1.0);
            model().setPage(Page::clipboard);
            ASSERT_EQ(panel->frame(), hanging(620, 466));
        }
        pointer.point = kFarAway;
        pollAfter(0.15);
        EXPECT_TRUE(model().expanded());
        pollAfter(0.1);
        EXPECT_FALSE(model().expanded());
    }
}

TEST_F(AppDelegateTest, WithHoverOffThePollChangesNothing)
{
    launchCompleted();
    editPreferences([](PreferenceValues& v) { v.hover = false; });
    pointer.point = kOnNotch;
    pollFor(1.0);
    EXPECT_FALSE(model().expanded());
    EXPECT_EQ(delegate->hover(), HoverPolicy());

    statusItems.click();
    ASSERT_TRUE(model().expanded());
    pointer.point = kFarAway;
    pollFor(2.0);
    EXPECT_TRUE(model().expanded());
}

TEST_F(AppDelegateTest, DuringACaptureNothingOpens)
{
    launchCompleted();
    model().captureRunner().setBusy(true);
    pointer.point = kOnNotch;
    pollFor(0.5);
    model().show(Page::clipboard);
    pressHotKey();
    statusItems.click();
    EXPECT_FALSE(model().expanded());
    EXPECT_EQ(panel->frame(), kTab);
}

// Expand and collapse

TEST_F(AppDelegateTest, TheOpeningChoosesThePage)
{
    struct Case {
        const char* name;
        bool rememberPage;
        bool onboarding;
        std::optional<Page> requested;
        Page expected;
        bool writesLastPage;
    };
    const Case cases[] = {
        {"remembered page kept", true, false, std::nullopt, Page::weather, false},
        {"home without remembering", false, false, std::nullopt, Page::home, true},
        {"requested page", true, false, Page::clipboard, Page::clipboard, true},
        {"requested page equal to the current one", true, false, Page::weather, Page::weather, true},
        {"onboarding wins over a request", true, true, Page::settings, Page::onboarding, true},
        {"onboarding wins over remembering", true, true, std::nullopt, Page::onboarding, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        launchCompleted();
        editPreferences([&c](PreferenceValues& v) { v.rememberPage = c.rememberPage; });
        model().setPage(Page::weather);
        if (c.onboarding)
            model().onboarding().begin(false);
        suite->takeWrittenKeys();

        model().show(c.requested);
        EXPECT_TRUE(model().expanded());
        EXPECT_EQ(model().page(), c.expected);
        EXPECT_EQ(suite->takeWrittenKeys().contains(QStringLiteral("lastPage")), c.writesLastPage);
    }
}

TEST_F(AppDelegateTest, TheCommandTargetIsTheFrontmostOtherApplicationAtOpening)
{
    struct Case {
        const char* name;
        std::optional<RunningApplication> frontmost;
        bool alreadyOpen;
        std::optional<RunningApplication> expected;
    };
    const RunningApplication self{4242, QStringLiteral("Kestrum"), QStringLiteral("kestrum")};
    const Case cases[] = {
        {"another application", kBrowser, false, kBrowser},
        {"Kestrum itself", self, false, kEditor},
        {"no application", std::nullopt, false, kEditor},
        {"panel already open", kBrowser, true, kEditor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        launchCompleted();
        model().menuCommands().setTarget(kEditor);
        if (c.alreadyOpen)
            model().show(std::nullopt);
        workspace.frontmost = c.frontmost;
        model().show(Page::clipboard);
        EXPECT_EQ(model().menuCommands().target(), c.expected);
        workspace.frontmost = kEditor;
    }
}

// Only the hover opening leaves the keyboard alone; only the hot key puts it on the page's
// first control.
TEST_F(AppDelegateTest, OnlyTheHoverOpeningLeavesTheKeyboardAlone)
{
    struct Case {
        const char* name;
        std::function<void(AppDelegateTest&)> open;
        bool key;
        bool pageFocused;
    };
    const Case cases[] = {
        {"hover",
            [](AppDelegateTest& t) {
                t.pointer.point = kOnNotch;
                t.delegate->pollPointer();
            },
            false, false},
        {"show", [](AppDelegateTest& t) { t.model().show(Page::shelf); }, true, false},
        {"status item", [](AppDelegateTest& t) { t.statusItems.click(); }, true, false},
        {"hot key", [](AppDelegateTest& t) { t.pressHotKey(); }, true, true},
        {"reopen", [](AppDelegateTest& t) { t.delegate->reopen(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        pointer.point = kFarAway;
        launchCompleted();
        c.open(*this);
        ASSERT_TRUE(model().expanded());
        EXPECT_EQ(panel->isKey(), c.key);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->log.mid(panel->log.size() - 2) == QStringList({"key", "focus page"}), c.pageFocused)
            << panel->log.join(' ').toStdString();
    }
}

TEST_F(AppDelegateTest, OpeningQueuesAPermissionRefresh)
{
    launchCompleted();
    sim.accessibility.trusted = false;
    delegate->applicationDidBecomeActive();
    ASSERT_FALSE(model().trusted());
    sim.accessibility.trusted = true;
    model().show(std::nullopt);
    EXPECT_FALSE(model().trusted()); // not before the current event is done
    sim.scheduler.runDue();
    EXPECT_TRUE(model().trusted());
}

TEST_F(AppDelegateTest, CollapseClearsThePinTheIntroAndTheGesture)
{
    struct Case {
        const char* name;
        std::function<void(AppDelegateTest&)> before;
        std::function<void(AppDelegateTest&)> after;
    };
    const Case cases[] = {
        {"pin",
            [](AppDelegateTest& t) {
                t.model().show(std::nullopt);
                t.model().setPanelPinned(true);
            },
            [](AppDelegateTest& t) { EXPECT_FALSE(t.model().panelPinned()); }},
        {"intro", [](AppDelegateTest& t) { t.model().startWelcome(); },
            [](AppDelegateTest& t) {
                EXPECT_FALSE(t.model().introActive());
                EXPECT_FALSE(t.delegate->introPending());
                t.sim.scheduler.advance(3.0);
                EXPECT_FALSE(t.model().expanded());
                // The onboarding stays active: the next opening shows it.
                t.model().show(Page::clipboard);
                EXPECT_EQ(t.model().page(), Page::onboarding);
            }},
        {"armed gesture", [](AppDelegateTest& t) { t.keyMonitor.injectGlobal(flagsChanged(kCommand)); },
            [](AppDelegateTest& t) {
                EXPECT_FALSE(t.delegate->gesture().isArmed());
                t.sim.scheduler.advance(2.0);
                EXPECT_FALSE(t.model().expanded());
            }},
        {"shown gesture",
            [](AppDelegateTest& t) {
                t.keyMonitor.injectGlobal(flagsChanged(kCommand));
                t.sim.scheduler.advance(1.0);
                ASSERT_TRUE(t.delegate->commandVisible());
            },
            [](AppDelegateTest& t) { EXPECT_FALSE(t.delegate->commandVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        launchCompleted();
        c.before(*this);
        model().close();
        EXPECT_FALSE(model().expanded());
        EXPECT_FALSE(panel->isKey());
        EXPECT_EQ(panel->frame(), kTab);
        c.after(*this);
    }
}

TEST_F(AppDelegateTest, TheStatusItemTogglesAndTheSecondToggleClearsThePin)
{
    launchCompleted();
    statusItems.click();
    EXPECT_TRUE(model().expanded());
    EXPECT_TRUE(panel->isKey());
    model().setPanelPinned(true);
    statusItems.click();
    EXPECT_FALSE(model().expanded());
    EXPECT_FALSE(model().panelPinned());
    EXPECT_FALSE(panel->isKey());
    EXPECT_EQ(panel->frame(), kTab);
}

TEST_F(AppDelegateTest, PlacingTwiceChangesNothingTheSecondTime)
{
    launchCompleted();
    editPreferences([](PreferenceValues& v) { v.closeDelay = 0.0; });
    pointer.point = kOnNotch;
    delegate->pollPointer();
    ASSERT_TRUE(model().expanded());
    const auto frames = panel->frames.size();
    pointer.point = kFarAway;
    pollAfter(0.15);
    ASSERT_TRUE(model().expanded());

    delegate->reposition();
    EXPECT_EQ(panel->frames.size(), frames);
    // The settle time still counts from the real frame change.
    pollAfter(0.1);
    EXPECT_FALSE(model().expanded());
}

TEST_F(AppDelegateTest, FrameChangesAnimateOnlyWhenVisibleWithAnimationAndFullMotion)
{
    struct Case {
        const char* name;
        bool visible;
        bool animate;
        bool reduceMotion;
        bool animated;
    };
    const Case cases[] = {
        {"visible, animate, full motion", true, true, false, true},
        {"hidden", false, true, false, false},
        {"animate off", true, false, false, false},
        {"reduce motion", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        workspace.reduce = c.reduceMotion;
        launchCompleted();
        editPreferences([&c](PreferenceValues& v) { v.animate = c.animate; });
        if (!c.visible)
            panel->orderOut();
        model().show(Page::clipboard);
        ASSERT_EQ(panel->frame(), hanging(620, 466));
        EXPECT_EQ(panel->frames.last().animated, c.animated);
    }
}

TEST_F(AppDelegateTest, ALayoutChangeResizesTheOpenPanelAndLeavesTheCollapsedOne)
{
    launchCompleted();
    editPreferences([](PreferenceValues& v) { v.layout = PanelLayout::wide; });
    EXPECT_EQ(panel->frame(), kTab);
    editPreferences([](PreferenceValues& v) { v.layout = PanelLayout::balanced; });
    EXPECT_EQ(panel->frames.size(), 1);

    editPreferences([](PreferenceValues& v) { v.layout = PanelLayout::wide; });
    model().show(Page::home);
    EXPECT_EQ(panel->frame(), hanging(800, 378));
    editPreferences([](PreferenceValues& v) { v.layout = PanelLayout::tall; });
    EXPECT_EQ(panel->frame(), hanging(520, 556));
}

TEST_F(AppDelegateTest, ScreenChangesMoveThePanel)
{
    launchCompleted();
    screens.setScreens({plainScreen(QRectF(0, 0, 2560, 1440))});
    EXPECT_EQ(panel->frame(), QRectF(1200, 1416, 160, 24));

    screens.setScreens({plainScreen(QRectF(0, 0, 2560, 1440)), notchedScreen(QRectF(2560, 0, 1512, 982), 200, 32)});
    EXPECT_EQ(panel->frame(), QRectF(2560 + 656, 950, 200, 32));
    EXPECT_EQ(model().notchWidth(), 200.0);
    EXPECT_EQ(model().notchHeight(), 32.0);

    const QRectF before = panel->frame();
    screens.setScreens({});
    EXPECT_EQ(panel->frame(), before);
    EXPECT_EQ(model().notchWidth(), 200.0);
}

TEST_F(AppDelegateTest, CoversAreKeptSharpForTheDensestScreen)
{
    launchCompleted();
    EXPECT_EQ(model().artwork().coverEdge(), 40) << "the music card's 40 points at scale 1";
    ScreenInfo dense = plainScreen(QRectF(1920, 0, 1920, 1080));
    dense.scale = 2.0;
    screens.setScreens({plainScreen(kScreen), dense});
    EXPECT_EQ(model().artwork().coverEdge(), 80);
    screens.setScreens({plainScreen(kScreen)});
    EXPECT_EQ(model().artwork().coverEdge(), 40);
}

TEST_F(AppDelegateTest, TheMenuBarAppsCallbacksOpenSettingsAndCollapse)
{
    launchCompleted();
    model().menuApps().openSettings();
    EXPECT_EQ(model().settingsSection(), QStringLiteral("Menüleiste"));
    EXPECT_TRUE(model().expanded());
    EXPECT_EQ(model().page(), Page::settings);
    EXPECT_TRUE(panel->isKey());
    model().menuApps().beforeOpen();
    EXPECT_FALSE(model().expanded());
}

TEST_F(AppDelegateTest, TheMenuBarAppsFeaturePutsItsItemsInTheTrayAndShowsMenusOfOtherApps)
{
    suite->setBool(QStringLiteral("menuApps.enabled"), true);
    launchCompleted();
    EXPECT_EQ(statusItems.log,
        (QStringList{
            QStringLiteral("create Kestrum.MenuApps.Toggle"), QStringLiteral("create Kestrum.MenuApps.Separator")}));
    EXPECT_EQ(statusItems.live, 3);
    EXPECT_TRUE(sim.menuExtras.presentMenu) << "other apps' menus can be shown";
    // The panel's own item is still the one a click on it reaches.
    statusItems.click();
    EXPECT_TRUE(model().expanded());
    statusItems.log.clear();
    delegate->applicationWillTerminate();
    EXPECT_EQ(statusItems.log,
        (QStringList{
            QStringLiteral("remove Kestrum.MenuApps.Separator"), QStringLiteral("remove Kestrum.MenuApps.Toggle")}));
}

// Keyboard

TEST_F(AppDelegateTest, TheHotKeyOpensTheClipboardAndResetsTheGesture)
{
    launchCompleted();
    keyMonitor.injectGlobal(flagsChanged(kCommand));
    ASSERT_TRUE(delegate->gesture().isArmed());

    ASSERT_TRUE(pressHotKey());
    EXPECT_TRUE(model().expanded());
    EXPECT_EQ(model().page(), Page::clipboard);
    EXPECT_EQ(panel->frame(), hanging(620, 466));
    EXPECT_TRUE(panel->isKey());
    EXPECT_FALSE(delegate->gesture().isArmed());
    sim.scheduler.advance(2.0);
    EXPECT_EQ(model().page(), Page::clipboard);
    EXPECT_FALSE(delegate->commandVisible());
}

TEST_F(AppDelegateTest, TheHotKeyEndsAShownGesture)
{
    launchCompleted();
    keyMonitor.injectGlobal(flagsChanged(kCommand));
    sim.scheduler.advance(1.0);
    ASSERT_TRUE(delegate->commandVisible());
    ASSERT_TRUE(pressHotKey());
    EXPECT_FALSE(delegate->commandVisible());
    EXPECT_EQ(model().page(), Page::clipboard);
}

TEST_F(AppDelegateTest, TheLocalMonitorInThePanelWindow)
{
    constexpr quintptr kPanel = 77;
    enum class Outcome { clipboard, collapsed, unchanged };
    struct Case {
        const char* name;
        HistoryShortcut shortcut;
        KeyEvent event;
        KeyDisposition disposition;
        Outcome outcome;
    };
    const Case cases[] = {
        {"Super+V", HistoryShortcut::controlV, keyDown(MacKeyCode::v, kSuper, kPanel), KeyDisposition::swallow,
            Outcome::clipboard},
        {"Alt+V for optionV", HistoryShortcut::optionV, keyDown(MacKeyCode::v, ModifierFlag::option, kPanel),
            KeyDisposition::swallow, Outcome::clipboard},
        {"Escape", HistoryShortcut::controlV, keyDown(MacKeyCode::escape, 0, kPanel), KeyDisposition::swallow,
            Outcome::collapsed},
        {"Super+V in another window", HistoryShortcut::controlV, keyDown(MacKeyCode::v, kSuper, 0),
            KeyDisposition::passOn, Outcome::unchanged},
        {"Super+Shift+V", HistoryShortcut::controlV, keyDown(MacKeyCode::v, kSuper | ModifierFlag::shift, kPanel),
            KeyDisposition::passOn, Outcome::unchanged},
        {"Super+V with Caps Lock", HistoryShortcut::controlV,
            keyDown(MacKeyCode::v, kSuper | ModifierFlag::capsLock, kPanel), KeyDisposition::passOn,
            Outcome::unchanged},
        {"Super+V with the shortcut off", HistoryShortcut::off, keyDown(MacKeyCode::v, kSuper, kPanel),
            KeyDisposition::passOn, Outcome::unchanged},
        {"a letter", HistoryShortcut::controlV, keyDown(MacKeyCode::a, 0, kPanel), KeyDisposition::passOn,
            Outcome::unchanged},
        {"a modifier change", HistoryShortcut::controlV, flagsChanged(kSuper, kPanel), KeyDisposition::passOn,
            Outcome::unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        launchCompleted();
        editPreferences([&c](PreferenceValues& v) { v.shortcut = c.shortcut; });
        statusItems.click(); // open on home, with the keyboard
        ASSERT_EQ(model().page(), Page::home);

        EXPECT_EQ(keyMonitor.injectLocal(c.event), c.disposition);
        switch (c.outcome) {
        case Outcome::clipboard:
            EXPECT_TRUE(model().expanded());
            EXPECT_EQ(model().page(), Page::clipboard);
            break;
        case Outcome::collapsed:
            EXPECT_FALSE(model().expanded());
            break;
        case Outcome::unchanged:
            EXPECT_TRUE(model().expanded());
            EXPECT_EQ(model().page(), Page::home);
            break;
        }
    }
}

TEST_F(AppDelegateTest, HoldingCommandAloneOpensTheCommandsAndReleasingCloses)
{
    launchCompleted();
    keyMonitor.injectGlobal(flagsChanged(kCommand));
    sim.scheduler.advance(0.75);
    EXPECT_FALSE(model().expanded());
    sim.scheduler.advance(0.1);
    EXPECT_TRUE(model().expanded());
    EXPECT_EQ(model().page(), Page::commands);
    EXPECT_EQ(model().menuCommands().target(), kEditor);
    EXPECT_EQ(panel->frame(), hanging(620, 466));
    // The keyboard stays with the application: moving it would have the desktop let go of the
    // held key.
    EXPECT_FALSE(panel->isKey());
    EXPECT_TRUE(delegate->commandVisible());

    // Hover leaves the gesture's panel alone.
    pollFor(2.0);
    EXPECT_TRUE(model().expanded());

    // The release reaches the global monitor, as the press did.
    keyMonitor.injectGlobal(flagsChanged(0));
    EXPECT_FALSE(model().expanded());
    EXPECT_FALSE(delegate->commandVisible());
}

TEST_F(AppDelegateTest, TheReleaseInThePanelClosesTheGesturesPageToo)
{
    // A click into the page's search field gives the panel the keyboard; the release comes there.
    launchCompleted();
    keyMonitor.injectGlobal(flagsChanged(kCommand));
    sim.scheduler.advance(0.85);
    ASSERT_TRUE(delegate->commandVisible());
    panel->makeKey();
    EXPECT_EQ(keyMonitor.injectLocal(flagsChanged(0, 77)), KeyDisposition::passOn);
    EXPECT_FALSE(model().expanded());
    EXPECT_FALSE(delegate->commandVisible());
}

TEST_F(AppDelegateTest, TheGestureStaysIdle)
{
    struct Case {
        const char* name;
        std::function<void(AppDelegateTest&)> setup;
        QList<KeyEvent> events;
    };
    const Case cases[] = {
        {"Command-C within the delay", nullptr, {flagsChanged(kCommand), keyDown(MacKeyCode::c, kCommand)}},
        {"Command with Shift", nullptr,
            {flagsChanged(ModifierFlag::shift), flagsChanged(kCommand | ModifierFlag::shift)}},
        {"commands switched off",
            [](AppDelegateTest& t) { t.editPreferences([](PreferenceValues& v) { v.commands = false; }); },
            {flagsChanged(kCommand)}},
        {"during the onboarding", [](AppDelegateTest& t) { t.model().onboarding().begin(false); },
            {flagsChanged(kCommand)}},
        {"Kestrum in front",
            [](AppDelegateTest& t) {
                t.workspace.frontmost = RunningApplication{4242, QStringLiteral("Kestrum"), QStringLiteral("kestrum")};
            },
            {flagsChanged(kCommand)}},
        {"the panel has the keyboard", [](AppDelegateTest& t) { t.panel->makeKey(); }, {flagsChanged(kCommand)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        workspace.frontmost = kEditor;
        launchCompleted();
        if (c.setup)
            c.setup(*this);
        for (const KeyEvent& event : c.events)
            keyMonitor.injectGlobal(event);
        EXPECT_FALSE(delegate->gesture().isArmed());
        sim.scheduler.advance(2.0);
        EXPECT_FALSE(model().expanded());
        EXPECT_FALSE(delegate->commandVisible());
    }
}

TEST_F(AppDelegateTest, ChangingTheShortcutRegistersTheNewCombination)
{
    struct Case {
        const char* name;
        HistoryShortcut shortcut;
        QList<HotKeyCombination> registered;
        QString status;
    };
    const Case cases[] = {
        {"optionV", HistoryShortcut::optionV, {kAltV}, QStringLiteral("⌥ V") + kActive},
        {"controlShiftV", HistoryShortcut::controlShiftV, {kSuperShiftV}, QStringLiteral("⌃ ⇧ V") + kActive},
        {"off", HistoryShortcut::off, {}, QStringLiteral("Globaler Kurzbefehl ausgeschaltet.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        launchCompleted();
        const int unregisters = hotKeys.unregisterCalls;
        editPreferences([&c](PreferenceValues& v) { v.shortcut = c.shortcut; });

        QList<HotKeyCombination> registered;
        for (const auto& entry : hotKeys.registered())
            registered.append(entry.combination);
        EXPECT_EQ(registered, c.registered);
        EXPECT_EQ(hotKeys.unregisterCalls, unregisters + 1);
        EXPECT_EQ(model().hotkeyStatus(), c.status);
        EXPECT_FALSE(pressHotKey(kSuperV));
        EXPECT_FALSE(model().expanded());
    }
}

TEST_F(AppDelegateTest, OtherPreferenceChangesLeaveTheHotKeyAlone)
{
    launchCompleted();
    editPreferences([](PreferenceValues& v) { v.layout = PanelLayout::tall; });
    editPreferences([](PreferenceValues& v) { v.closeDelay = 1.0; });
    EXPECT_EQ(hotKeys.registerCalls, 1);
    EXPECT_EQ(hotKeys.unregisterCalls, 0);
    EXPECT_EQ(model().hotkeyStatus(), QStringLiteral("⌃ V") + kActive);
}

TEST_F(AppDelegateTest, ATakenCombinationIsReportedAndNotRetried)
{
    hotKeys.taken = {kSuperV};
    launchCompleted();
    EXPECT_TRUE(hotKeys.registered().isEmpty());
    EXPECT_EQ(model().hotkeyStatus(), QStringLiteral("⌃ V") + kTaken);

    hotKeys.taken.clear();
    editPreferences([](PreferenceValues& v) { v.layout = PanelLayout::wide; });
    EXPECT_EQ(hotKeys.registerCalls, 1);

    editPreferences([](PreferenceValues& v) { v.shortcut = HistoryShortcut::optionV; });
    ASSERT_EQ(hotKeys.registered().size(), 1);
    EXPECT_EQ(hotKeys.registered().first().combination, kAltV);
    EXPECT_TRUE(pressHotKey(kAltV));
    EXPECT_EQ(model().page(), Page::clipboard);
}

TEST_F(AppDelegateTest, AnAccessibilityChangeRenewsTheGlobalMonitor)
{
    launchCompleted();
    teardownLog.clear();
    model().accessibilityChanged();
    EXPECT_EQ(teardownLog, QStringList{QStringLiteral("remove global monitor")});
    EXPECT_EQ(keyMonitor.globalCount(), 1);
    keyMonitor.injectGlobal(flagsChanged(kCommand));
    EXPECT_TRUE(delegate->gesture().isArmed());
}

// Capture

TEST_F(AppDelegateTest, CaptureVisibilityHidesAndShowsThePanel)
{
    launchCompleted();
    model().show(Page::shelf);
    model().setPanelPinned(true);

    model().captureVisibility(true);
    EXPECT_FALSE(model().expanded());
    EXPECT_FALSE(model().panelPinned());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->log.last(), QStringLiteral("out"));
    EXPECT_EQ(panel->frame(), kTab);

    model().captureVisibility(false);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isKey());
    EXPECT_FALSE(model().expanded());
    EXPECT_EQ(panel->log.last(), QStringLiteral("front"));
}

// The wing beside the notch

TEST_F(AppDelegateTest, TheWingIsMadeAtLaunchPreviewedAndHiddenByACaptureAndTheTeardown)
{
    launchCompleted();
    ASSERT_NE(delegate->trackToast(), nullptr);
    ASSERT_NE(wing, nullptr);
    screens.setScreens({plainScreen(kScreen)}, 0);
    MediaSnapshot song;
    song.title = QStringLiteral("Nachtfahrt");
    song.app = QStringLiteral("Spotify");
    song.trackID = QStringLiteral("a");
    song.playing = true;
    model().mediaPlayback().setMedia(song);
    model().show(Page::home);

    model().previewTrackToast();
    EXPECT_FALSE(model().expanded()) << "the panel collapses for the test wing";
    EXPECT_TRUE(wing->isVisible());
    EXPECT_EQ(wing->content.title, QStringLiteral("Nachtfahrt"));

    model().captureVisibility(true);
    EXPECT_FALSE(wing->isVisible());
    model().captureVisibility(false);
    EXPECT_FALSE(wing->isVisible()) << "the end of a capture brings back only the panel";

    model().previewTrackToast();
    ASSERT_TRUE(wing->isVisible());
    delegate->applicationWillTerminate();
    EXPECT_FALSE(wing->isVisible());
}

TEST_F(AppDelegateTest, ThePollStopsWhileOnlyAMotionCanChangeAnythingAndStartsOnMotion)
{
    // With a pointer that reports its motion the poll stops; with one that does not, it only
    // slows down once the pointer has come to rest.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool running; // reporting pointer: the poll runs
        double interval; // silent pointer: the poll's interval
    };
    const double fast = AppDelegate::kPointerInterval;
    const double idle = AppDelegate::kIdlePointerInterval;
    const auto moveTo = [&](QPointF to) {
        pointer.point = to;
        pointer.notifyActivity();
    };
    const Step steps[] = {
        {"first look at a pointer far away", [&] { delegate->pollPointer(); }, false, fast},
        {"the same place again: at rest", [&] { delegate->pollPointer(); }, false, idle},
        {"a motion starts the poll", [&] { pointer.notifyActivity(); }, true, fast},
        {"it finds the pointer still far away", [&] { delegate->pollPointer(); }, false, idle},
        {"moved onto the notch: the first poll opens",
            [&] {
                moveTo(kOnNotch);
                delegate->pollPointer();
            },
            true, fast},
        {"open and at rest on the panel: closing needs the timing", [&] { delegate->pollPointer(); }, true, fast},
        {"leaving starts the close timing",
            [&] {
                moveTo(kFarAway);
                pollAfter(0.3);
            },
            true, fast},
        {"closed after the close delay, the pointer far away", [&] { pollAfter(0.6); }, false, idle},
        {"a change of state, e.g. a hot key, starts it", [&] { pressHotKey(); }, true, fast},
        {"closed by Escape on the notch, the pointer resting there",
            [&] {
                moveTo(kOnNotch);
                delegate->pollPointer();
                delegate->collapse();
                delegate->pollPointer();
            },
            false, idle},
        {"leaving the notch clears the suppression",
            [&] {
                moveTo(kFarAway);
                delegate->pollPointer();
            },
            false, fast},
        {"back on the notch opens again",
            [&] {
                moveTo(kOnNotch);
                delegate->pollPointer();
            },
            true, fast},
    };
    for (const bool reports : {true, false}) {
        SCOPED_TRACE(reports ? "pointer reports its motion" : "pointer reports nothing");
        restart();
        pointer.point = kFarAway;
        pointer.reports = reports;
        launchCompleted();
        ASSERT_TRUE(delegate->pointerTimerActive()) << "the poll starts with the launch";
        for (const Step& s : steps) {
            s.act();
            if (reports) {
                EXPECT_EQ(delegate->pointerTimerActive(), s.running) << s.name;
                if (s.running) {
                    EXPECT_NEAR(delegate->pointerPollInterval(), fast, 0.001) << s.name;
                }
            } else {
                EXPECT_TRUE(delegate->pointerTimerActive()) << s.name;
                // The timer keeps whole milliseconds.
                EXPECT_NEAR(delegate->pointerPollInterval(), s.interval, 0.001) << s.name;
            }
        }
        EXPECT_TRUE(model().expanded()) << "the last step opened the panel";
        delegate->applicationWillTerminate();
        pointer.notifyActivity();
        EXPECT_FALSE(delegate->pointerTimerActive()) << "nothing starts the poll after the teardown";
    }
}

TEST_F(AppDelegateTest, WithHoverOffOrDuringACaptureThePollRestsUntilThatEnds)
{
    struct Case {
        const char* name;
        std::function<void(bool on)> set;
    };
    const Case cases[] = {
        {"hover off", [&](bool on) { editPreferences([on](PreferenceValues& v) { v.hover = !on; }); }},
        {"a capture", [&](bool on) { model().captureRunner().setBusy(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        pointer.point = kOnNotch;
        launchCompleted();
        c.set(true);
        delegate->pollPointer();
        EXPECT_FALSE(delegate->pointerTimerActive());
        pointer.notifyActivity();
        delegate->pollPointer();
        EXPECT_FALSE(delegate->pointerTimerActive()) << "motion meanwhile changes nothing";
        EXPECT_FALSE(model().expanded());
        c.set(false);
        EXPECT_TRUE(delegate->pointerTimerActive());
        delegate->pollPointer();
        EXPECT_TRUE(model().expanded()) << "the pointer resting on the notch opens at the next poll";
    }
}

} // namespace
} // namespace kestrum
