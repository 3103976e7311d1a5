// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Preferences.h"
#include "platform/HotKeys.h"
#include "platform/KeyMonitor.h"

#include <QString>

#include <functional>
#include <optional>

namespace kestrum {

// What each history shortcut means on the keyboard.
// "⌃ V", "⌃ ⇧ V", "⌥ V"; empty for off.
QString shortcutLabel(HistoryShortcut shortcut);
// The global hot key; nothing for off.
std::optional<HotKeyCombination> hotKeyCombination(HistoryShortcut shortcut);
// The exact device-independent flags the shortcut needs inside the panel; nothing for off.
std::optional<quint64> panelModifierFlags(HistoryShortcut shortcut);
// A key-down of V whose device-independent flags are exactly the shortcut's.
bool matchesPanelShortcut(HistoryShortcut shortcut, const KeyEvent& event);

// The local key monitor's choice for an event inside our windows.
enum class PanelKeyAction {
    openClipboard, // expand on the clipboard page, not from hover, and swallow the event
    collapse, // collapse the panel and swallow the event
    forward, // hand the event to the hold-Command gesture and pass it on unchanged
};
PanelKeyAction panelKeyAction(HistoryShortcut shortcut, const KeyEvent& event, bool inPanelWindow);

// The history hot key: one registration, kept in line with the shortcut preference, and the
// status text that reports its result.
class ShortcutController {
public:
    static constexpr HotKeyId kHotKeyId{fourCharCode("KRHK"), 1};

    // setStatus receives each new status text (the model's hotkeyStatus).
    ShortcutController(HotKeys& hotKeys, std::function<void(const QString&)> setStatus);
    ~ShortcutController();
    ShortcutController(const ShortcutController&) = delete;
    ShortcutController& operator=(const ShortcutController&) = delete;

    // Installs the press handler; onPress runs for each press of our hot key.
    void installHandler(std::function<void()> onPress);
    // Brings the registration in line with the shortcut. Does nothing when the shortcut is the
    // one applied last, so a taken combination is tried again only after another was chosen.
    // A registered hot key that the system later reports taken, or working again, updates the
    // status text as well.
    void configureShortcut(HistoryShortcut shortcut);
    // Unregisters the hot key, then removes the handlers.
    void teardown();

    std::optional<HistoryShortcut> registeredShortcut() const { return m_registeredShortcut; }
    bool hasHotKey() const { return m_hotKey != 0; }
    bool hasHandler() const { return m_eventHandler != 0; }

    static QString activeText(HistoryShortcut shortcut);
    static QString takenText(HistoryShortcut shortcut);
    static QString offText();

private:
    HotKeys& m_hotKeys;
    std::function<void(const QString&)> m_setStatus;
    HotKeys::Ref m_hotKey = 0;
    HotKeys::Ref m_eventHandler = 0;
    HotKeys::Ref m_statusHandler = 0;
    std::optional<HistoryShortcut> m_registeredShortcut;
};

} // namespace kestrum
