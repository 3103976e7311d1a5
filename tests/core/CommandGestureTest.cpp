// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandGesture.h"
#include "platform/sim/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrum {
namespace {

struct App {
    int pid = 0;
    bool operator==(const App&) const = default;
};

constexpr int kOwnPid = 1;
constexpr quint64 kCommand = 0x100000;
constexpr quint64 kShift = 0x20000;
constexpr quint64 kCapsLock = 0x10000;

KeyEvent flagsChanged(quint64 flags)
{
    return {KeyEventType::flagsChanged, 55, flags, 0};
}
KeyEvent keyDown(int code, quint64 flags)
{
    return {KeyEventType::keyDown, code, flags, 0};
}
KeyEvent pointerDown(quint64 flags)
{
    return {KeyEventType::pointerDown, MacKeyCode::unknown, flags, 0};
}

class CommandGestureTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeScheduler scheduler{clock};
    PreferenceValues prefs;
    bool onboarding = false;
    bool panelKey = false;
    std::optional<App> frontmost = App{42};
    QStringList log;
    std::unique_ptr<CommandGesture<App>> gesture;

    void SetUp() override
    {
        CommandGesture<App>::Hooks hooks;
        hooks.onboardingActive = [this] { return onboarding; };
        hooks.panelIsKey = [this] { return panelKey; };
        hooks.preferences = [this] { return prefs; };
        hooks.frontmost = [this] { return frontmost; };
        hooks.isSelf = [](const App& app) { return app.pid == kOwnPid; };
        hooks.readCommands = [this](const std::optional<App>& app) {
            log.append(app ? QStringLiteral("read %1").arg(app->pid) : QStringLiteral("read none"));
        };
        hooks.showCommands = [this] {
            log.append(QStringLiteral("show commands"));
            panelKey = true; // the gesture opens the panel as key window
        };
        hooks.collapse = [this] {
            log.append(QStringLiteral("collapse"));
            panelKey = false;
            gesture->reset();
        };
        gesture = std::make_unique<CommandGesture<App>>(scheduler, std::move(hooks));
    }

    // The one pending work item is due after `delay` seconds.
    void expectOnePending(double delay)
    {
        const auto delays = scheduler.pendingDelays();
        ASSERT_EQ(delays.size(), 1u);
        EXPECT_NEAR(delays.front(), delay, 1e-9);
    }

    using State = CommandGesture<App>::State;
};

TEST_F(CommandGestureTest, HoldingCommandOpensTheCommandsAfterTheDelayAndReleaseCloses)
{
    gesture->handle(flagsChanged(kCommand));
    EXPECT_EQ(gesture->state(), State::armed);
    expectOnePending(0.8);

    scheduler.advance(0.79);
    EXPECT_TRUE(log.isEmpty());
    scheduler.advance(0.01);
    // The menus are read before the page opens.
    EXPECT_EQ(log, (QStringList{QStringLiteral("read 42"), QStringLiteral("show commands")}));
    EXPECT_EQ(gesture->state(), State::shown);
    EXPECT_TRUE(gesture->commandVisible());

    gesture->handle(flagsChanged(0));
    EXPECT_EQ(log.last(), QStringLiteral("collapse"));
    EXPECT_EQ(gesture->state(), State::idle);
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(CommandGestureTest, TheDelayComesFromThePreferences)
{
    prefs.commandDelay = 1.5;
    gesture->handle(flagsChanged(kCommand));
    expectOnePending(1.5);
    scheduler.advance(1.4);
    EXPECT_TRUE(log.isEmpty());
    scheduler.advance(0.1);
    EXPECT_EQ(gesture->state(), State::shown);
}

struct ArmRow {
    const char* name;
    quint64 flags;
    bool commands;
    bool panelKey;
    bool onboarding;
    std::optional<App> frontmost;
    bool arms;
};

TEST_F(CommandGestureTest, OnlyCommandAloneOverAnotherAppArms)
{
    const ArmRow rows[] = {
        {"command alone", kCommand, true, false, false, App{42}, true},
        {"device-dependent bits", kCommand | 0x8, true, false, false, App{42}, true},
        {"no frontmost application", kCommand, true, false, false, std::nullopt, true},
        {"command with shift", kCommand | kShift, true, false, false, App{42}, false},
        {"command with caps lock", kCommand | kCapsLock, true, false, false, App{42}, false},
        {"shift alone", kShift, true, false, false, App{42}, false},
        {"preference off", kCommand, false, false, false, App{42}, false},
        {"panel has the keyboard", kCommand, true, true, false, App{42}, false},
        {"onboarding runs", kCommand, true, false, true, App{42}, false},
        {"we are frontmost", kCommand, true, false, false, App{kOwnPid}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        prefs.commands = row.commands;
        panelKey = row.panelKey;
        onboarding = row.onboarding;
        frontmost = row.frontmost;
        log.clear();
        gesture->handle(flagsChanged(row.flags));
        EXPECT_EQ(gesture->isArmed(), row.arms);
        scheduler.advance(1.0);
        EXPECT_EQ(gesture->commandVisible(), row.arms);
        EXPECT_EQ(log.size(), row.arms ? 2 : 0) << log.join(QStringLiteral(", ")).toStdString();
        if (row.arms) {
            EXPECT_EQ(log.front(), row.frontmost ? QStringLiteral("read 42") : QStringLiteral("read none"));
        }
        gesture->reset();
    }
}

struct CancelRow {
    const char* name;
    KeyEvent second;
};

TEST_F(CommandGestureTest, AKeyAPointerPressOrAnotherModifierWithinTheDelayCancels)
{
    const CancelRow rows[] = {
        {"command-c", keyDown(8, kCommand)},
        {"any key", keyDown(53, 0)},
        {"shift added", flagsChanged(kCommand | kShift)},
        {"command released", flagsChanged(0)},
        // Ctrl+click and Ctrl+wheel are gestures of their own, not a held Ctrl.
        {"click or wheel step with command", pointerDown(kCommand)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        gesture->handle(flagsChanged(kCommand));
        scheduler.advance(0.5);
        gesture->handle(row.second);
        EXPECT_EQ(gesture->state(), State::idle);
        scheduler.advance(2.0);
        EXPECT_TRUE(log.isEmpty()) << log.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(CommandGestureTest, ANewCommandChangeRestartsTheDelay)
{
    gesture->handle(flagsChanged(kCommand));
    scheduler.advance(0.5);
    gesture->handle(flagsChanged(kCommand));
    EXPECT_EQ(scheduler.pending(), 1u);
    scheduler.advance(0.5);
    EXPECT_TRUE(log.isEmpty());
    scheduler.advance(0.3);
    EXPECT_EQ(gesture->state(), State::shown);
}

TEST_F(CommandGestureTest, ArmingWhileWeAreFrontmostDropsTheEarlierWork)
{
    gesture->handle(flagsChanged(kCommand));
    frontmost = App{kOwnPid};
    gesture->handle(flagsChanged(kCommand));
    EXPECT_EQ(gesture->state(), State::idle);
    scheduler.advance(2.0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CommandGestureTest, PreferenceTurnedOffDuringTheDelayOpensNothing)
{
    gesture->handle(flagsChanged(kCommand));
    prefs.commands = false;
    scheduler.advance(1.0);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(gesture->state(), State::idle);
}

TEST_F(CommandGestureTest, ResetByHotKeyCollapseOrIntroCancelsAndHidesState)
{
    gesture->handle(flagsChanged(kCommand));
    gesture->reset();
    EXPECT_EQ(gesture->state(), State::idle);
    scheduler.advance(1.0);
    EXPECT_TRUE(log.isEmpty());

    gesture->handle(flagsChanged(kCommand));
    scheduler.advance(1.0);
    ASSERT_EQ(gesture->state(), State::shown);
    gesture->reset();
    EXPECT_FALSE(gesture->commandVisible());
    // Nothing is left to close on the next modifier change.
    log.clear();
    gesture->handle(flagsChanged(0));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CommandGestureTest, OnboardingIgnoresEvenTheRelease)
{
    gesture->handle(flagsChanged(kCommand));
    scheduler.advance(1.0);
    ASSERT_EQ(gesture->state(), State::shown);
    onboarding = true;
    gesture->handle(flagsChanged(0));
    gesture->handle(keyDown(8, 0));
    EXPECT_EQ(gesture->state(), State::shown);
    EXPECT_EQ(log.size(), 2);
}

TEST_F(CommandGestureTest, WhileShownOnlyAModifierChangeCloses)
{
    gesture->handle(flagsChanged(kCommand));
    scheduler.advance(1.0);
    ASSERT_TRUE(panelKey);
    // A key typed on the open page leaves it open.
    gesture->handle(keyDown(8, kCommand));
    EXPECT_EQ(gesture->state(), State::shown);
    EXPECT_EQ(log.size(), 2);
    // Command alone again cannot arm while the panel has the keyboard; it closes like a release.
    gesture->handle(flagsChanged(kCommand));
    EXPECT_EQ(log.last(), QStringLiteral("collapse"));
    EXPECT_EQ(gesture->state(), State::idle);
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(CommandGestureTest, PendingWorkDiesWithTheGesture)
{
    gesture->handle(flagsChanged(kCommand));
    ASSERT_EQ(scheduler.pending(), 1u);
    gesture.reset();
    EXPECT_EQ(scheduler.pending(), 0u);
    scheduler.advance(1.0);
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
} // namespace kestrum
