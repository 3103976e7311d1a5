// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ShortcutController.h"
#include "core/Preferences.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimHotKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QString kActive = QStringLiteral(" ist aktiv. Eintrag wählen, dann mit ⌘ V einfügen.");
const QString kTaken = QStringLiteral(" ist bereits belegt. Bitte eine andere Kombination wählen.");
const QString kOff = QStringLiteral("Globaler Kurzbefehl ausgeschaltet.");

constexpr quint32 kSuper = 0x1000;
constexpr quint32 kShift = 0x200;
constexpr quint32 kAlt = 0x800;

struct ShortcutRow {
    HistoryShortcut shortcut;
    QString label;
    std::optional<HotKeyCombination> hotKey;
    std::optional<quint64> panelFlags;
};

TEST(HistoryShortcutKeys, EachShortcutHasItsLabelHotKeyAndPanelFlags)
{
    const ShortcutRow rows[] = {
        {HistoryShortcut::controlV, QStringLiteral("⌃ V"), HotKeyCombination{9, kSuper}, 0x40000},
        {HistoryShortcut::controlShiftV, QStringLiteral("⌃ ⇧ V"), HotKeyCombination{9, kSuper | kShift}, 0x60000},
        {HistoryShortcut::optionV, QStringLiteral("⌥ V"), HotKeyCombination{9, kAlt}, 0x80000},
        {HistoryShortcut::off, QString(), std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(rawValue(row.shortcut).toStdString());
        EXPECT_EQ(shortcutLabel(row.shortcut), row.label);
        EXPECT_EQ(hotKeyCombination(row.shortcut), row.hotKey);
        EXPECT_EQ(panelModifierFlags(row.shortcut), row.panelFlags);
    }
}

struct PanelKeyRow {
    const char* name;
    HistoryShortcut shortcut;
    KeyEvent event;
    bool inPanel;
    PanelKeyAction expected;
};

TEST(HistoryShortcutKeys, LocalMonitorDecidesByWindowKeyAndExactFlags)
{
    using T = KeyEventType;
    const PanelKeyRow rows[] = {
        {"shortcut in panel", HistoryShortcut::controlV, {T::keyDown, 9, 0x40000}, true, PanelKeyAction::openClipboard},
        {"device-dependent bits are ignored", HistoryShortcut::controlV, {T::keyDown, 9, 0x40000 | 0x1}, true,
            PanelKeyAction::openClipboard},
        {"caps lock spoils the match", HistoryShortcut::controlV, {T::keyDown, 9, 0x40000 | 0x10000}, true,
            PanelKeyAction::forward},
        {"extra shift spoils the match", HistoryShortcut::controlV, {T::keyDown, 9, 0x60000}, true,
            PanelKeyAction::forward},
        {"paste is not the shortcut", HistoryShortcut::controlV, {T::keyDown, 9, 0x100000}, true,
            PanelKeyAction::forward},
        {"plain v", HistoryShortcut::controlV, {T::keyDown, 9, 0}, true, PanelKeyAction::forward},
        {"another key", HistoryShortcut::controlV, {T::keyDown, 8, 0x40000}, true, PanelKeyAction::forward},
        {"shift variant", HistoryShortcut::controlShiftV, {T::keyDown, 9, 0x60000}, true,
            PanelKeyAction::openClipboard},
        {"shift variant without shift", HistoryShortcut::controlShiftV, {T::keyDown, 9, 0x40000}, true,
            PanelKeyAction::forward},
        {"option variant", HistoryShortcut::optionV, {T::keyDown, 9, 0x80000}, true, PanelKeyAction::openClipboard},
        {"off never matches", HistoryShortcut::off, {T::keyDown, 9, 0x40000}, true, PanelKeyAction::forward},
        {"off still closes on escape", HistoryShortcut::off, {T::keyDown, 53, 0}, true, PanelKeyAction::collapse},
        {"escape with modifiers", HistoryShortcut::controlV, {T::keyDown, 53, 0x100000}, true,
            PanelKeyAction::collapse},
        {"shortcut outside the panel", HistoryShortcut::controlV, {T::keyDown, 9, 0x40000}, false,
            PanelKeyAction::forward},
        {"escape outside the panel", HistoryShortcut::controlV, {T::keyDown, 53, 0}, false, PanelKeyAction::forward},
        {"modifier change", HistoryShortcut::controlV, {T::flagsChanged, 53, 0x40000}, true, PanelKeyAction::forward},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(panelKeyAction(row.shortcut, row.event, row.inPanel), row.expected);
    }
}

class ShortcutControllerTest : public ::testing::Test {
protected:
    SimHotKeys hotKeys;
    QStringList statuses;
    int presses = 0;
    ShortcutController controller{hotKeys, [this](const QString& s) { statuses.append(s); }};

    void SetUp() override
    {
        controller.installHandler([this] { ++presses; });
    }
    QList<HotKeyCombination> registeredCombinations() const
    {
        QList<HotKeyCombination> out;
        for (const auto& e : hotKeys.registered())
            out.append(e.combination);
        return out;
    }
};

struct RegistrationRow {
    HistoryShortcut shortcut;
    bool heldElsewhere;
    bool refused;
    QString status;
    bool registered;
};

TEST_F(ShortcutControllerTest, FirstRegistrationReportsFreeTakenFailedAndOff)
{
    const RegistrationRow rows[] = {
        {HistoryShortcut::controlV, false, false, QStringLiteral("⌃ V") + kActive, true},
        {HistoryShortcut::controlShiftV, false, false, QStringLiteral("⌃ ⇧ V") + kActive, true},
        {HistoryShortcut::optionV, false, false, QStringLiteral("⌥ V") + kActive, true},
        {HistoryShortcut::controlV, true, false, QStringLiteral("⌃ V") + kTaken, false},
        {HistoryShortcut::optionV, true, false, QStringLiteral("⌥ V") + kTaken, false},
        // Any refusal reads as taken.
        {HistoryShortcut::controlShiftV, false, true, QStringLiteral("⌃ ⇧ V") + kTaken, false},
        {HistoryShortcut::off, false, false, kOff, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(rawValue(row.shortcut).toStdString());
        SimHotKeys keys;
        if (row.heldElsewhere)
            keys.taken.append(*hotKeyCombination(row.shortcut));
        keys.refuseAll = row.refused;
        QStringList texts;
        ShortcutController c(keys, [&](const QString& s) { texts.append(s); });
        c.configureShortcut(row.shortcut);
        EXPECT_EQ(texts, QStringList{row.status});
        EXPECT_EQ(c.hasHotKey(), row.registered);
        EXPECT_EQ(keys.registered().size(), row.registered ? 1 : 0);
        EXPECT_EQ(c.registeredShortcut(), row.shortcut);
        if (row.registered) {
            EXPECT_EQ(keys.registered().front().combination, *hotKeyCombination(row.shortcut));
            EXPECT_EQ(keys.registered().front().id, (HotKeyId{fourCharCode("KRHK"), 1}));
        }
        EXPECT_EQ(keys.registerCalls, row.shortcut == HistoryShortcut::off ? 0 : 1);
    }
}

TEST_F(ShortcutControllerTest, SwitchingUnregistersTheOldCombinationFirst)
{
    controller.configureShortcut(HistoryShortcut::controlV);
    controller.configureShortcut(HistoryShortcut::optionV);
    EXPECT_EQ(registeredCombinations(), (QList<HotKeyCombination>{{9, kAlt}}));
    EXPECT_EQ(hotKeys.unregisterCalls, 1);
    EXPECT_EQ(statuses.last(), QStringLiteral("⌥ V") + kActive);
    EXPECT_FALSE(hotKeys.press({9, kSuper}));
    EXPECT_TRUE(hotKeys.press({9, kAlt}));
    EXPECT_EQ(presses, 1);

    controller.configureShortcut(HistoryShortcut::off);
    EXPECT_TRUE(registeredCombinations().isEmpty());
    EXPECT_FALSE(controller.hasHotKey());
    EXPECT_EQ(statuses.last(), kOff);
    EXPECT_FALSE(hotKeys.press({9, kAlt}));
    EXPECT_EQ(presses, 1);

    controller.configureShortcut(HistoryShortcut::controlShiftV);
    EXPECT_EQ(registeredCombinations(), (QList<HotKeyCombination>{{9, kSuper | kShift}}));
}

TEST_F(ShortcutControllerTest, FailureLeavesNoHotKeyAndIsRetriedOnlyAfterAnotherChoice)
{
    controller.configureShortcut(HistoryShortcut::optionV);
    hotKeys.taken.append({9, kSuper});
    controller.configureShortcut(HistoryShortcut::controlV);
    // The previous hot key is gone before the refused attempt.
    EXPECT_TRUE(hotKeys.registered().isEmpty());
    EXPECT_FALSE(controller.hasHotKey());
    EXPECT_EQ(statuses.last(), QStringLiteral("⌃ V") + kTaken);

    // Freed meanwhile, but the same choice is not tried again.
    hotKeys.taken.clear();
    const int calls = hotKeys.registerCalls;
    controller.configureShortcut(HistoryShortcut::controlV);
    EXPECT_EQ(hotKeys.registerCalls, calls);
    EXPECT_EQ(statuses.size(), 2);

    controller.configureShortcut(HistoryShortcut::optionV);
    controller.configureShortcut(HistoryShortcut::controlV);
    EXPECT_EQ(registeredCombinations(), (QList<HotKeyCombination>{{9, kSuper}}));
    EXPECT_EQ(statuses.last(), QStringLiteral("⌃ V") + kActive);
}

TEST_F(ShortcutControllerTest, LaterStatusReportsOfOurHotKeyUpdateTheText)
{
    controller.configureShortcut(HistoryShortcut::controlShiftV);
    ASSERT_EQ(hotKeys.registered().size(), 1);
    const HotKeys::Ref ours = hotKeys.registered().front().ref;
    const auto other = hotKeys.registerHotKey({12, kSuper}, {fourCharCode("OTHR"), 1});
    ASSERT_EQ(other.status, HotKeyStatus::registered);
    statuses.clear();

    // Another registration's news is not ours.
    ASSERT_TRUE(hotKeys.changeStatus(other.ref, HotKeyStatus::taken));
    EXPECT_TRUE(statuses.isEmpty());
    ASSERT_TRUE(hotKeys.changeStatus(ours, HotKeyStatus::taken));
    ASSERT_TRUE(hotKeys.changeStatus(ours, HotKeyStatus::registered));
    ASSERT_TRUE(hotKeys.changeStatus(ours, HotKeyStatus::failed));
    EXPECT_EQ(statuses,
        (QStringList{
            QStringLiteral("⌃ ⇧ V") + kTaken, QStringLiteral("⌃ ⇧ V") + kActive, QStringLiteral("⌃ ⇧ V") + kTaken}));
    // The registration stays as it is.
    EXPECT_TRUE(controller.hasHotKey());
    EXPECT_EQ(hotKeys.unregisterCalls, 0);

    // Once the shortcut is off, no news touches the text.
    controller.configureShortcut(HistoryShortcut::off);
    statuses.clear();
    ASSERT_TRUE(hotKeys.changeStatus(other.ref, HotKeyStatus::registered));
    EXPECT_TRUE(statuses.isEmpty());

    controller.teardown();
    EXPECT_EQ(hotKeys.statusHandlerCount(), 0);
}

TEST_F(ShortcutControllerTest, OtherPreferenceChangesDoNotTouchTheHotKey)
{
    SimDefaultsStore store;
    Preferences preferences(store.standard());
    preferences.changed = [&] { controller.configureShortcut(preferences.values().shortcut); };
    controller.configureShortcut(preferences.values().shortcut);
    ASSERT_EQ(statuses, QStringList{QStringLiteral("⌃ V") + kActive});

    preferences.update([](PreferenceValues& v) { v.layout = PanelLayout::tall; });
    preferences.update([](PreferenceValues& v) { v.commandDelay = 1.2; });
    preferences.setValues(preferences.values());
    EXPECT_EQ(hotKeys.registerCalls, 1);
    EXPECT_EQ(hotKeys.unregisterCalls, 0);
    EXPECT_EQ(statuses.size(), 1);

    preferences.update([](PreferenceValues& v) { v.shortcut = HistoryShortcut::controlShiftV; });
    EXPECT_EQ(hotKeys.registerCalls, 2);
    EXPECT_EQ(hotKeys.unregisterCalls, 1);
    EXPECT_EQ(statuses.last(), QStringLiteral("⌃ ⇧ V") + kActive);
}

TEST_F(ShortcutControllerTest, HandlerAnswersOnlyOurHotKeyAndTeardownRemovesBoth)
{
    controller.configureShortcut(HistoryShortcut::controlV);
    // Another registration on the same facility under a different identity.
    ASSERT_EQ(hotKeys.registerHotKey({12, kSuper}, {fourCharCode("OTHR"), 1}).status, HotKeyStatus::registered);
    EXPECT_TRUE(hotKeys.press({12, kSuper}));
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(hotKeys.press({9, kSuper}));
    EXPECT_EQ(presses, 1);

    controller.teardown();
    EXPECT_FALSE(controller.hasHotKey());
    EXPECT_FALSE(controller.hasHandler());
    EXPECT_EQ(hotKeys.handlerCount(), 0);
    EXPECT_EQ(registeredCombinations(), (QList<HotKeyCombination>{{12, kSuper}}));
    EXPECT_FALSE(hotKeys.press({9, kSuper}));
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace kestrum
