// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ShortcutController.h"

namespace kestrum {

QString shortcutLabel(HistoryShortcut shortcut)
{
    switch (shortcut) {
    case HistoryShortcut::controlV:
        return QStringLiteral("⌃ V");
    case HistoryShortcut::controlShiftV:
        return QStringLiteral("⌃ ⇧ V");
    case HistoryShortcut::optionV:
        return QStringLiteral("⌥ V");
    case HistoryShortcut::off:
        break;
    }
    return {};
}

std::optional<HotKeyCombination> hotKeyCombination(HistoryShortcut shortcut)
{
    switch (shortcut) {
    case HistoryShortcut::controlV:
        return HotKeyCombination{MacKeyCode::v, HotKeyModifier::control};
    case HistoryShortcut::controlShiftV:
        return HotKeyCombination{MacKeyCode::v, HotKeyModifier::control | HotKeyModifier::shift};
    case HistoryShortcut::optionV:
        return HotKeyCombination{MacKeyCode::v, HotKeyModifier::option};
    case HistoryShortcut::off:
        break;
    }
    return std::nullopt;
}

std::optional<quint64> panelModifierFlags(HistoryShortcut shortcut)
{
    switch (shortcut) {
    case HistoryShortcut::controlV:
        return ModifierFlag::control;
    case HistoryShortcut::controlShiftV:
        return ModifierFlag::control | ModifierFlag::shift;
    case HistoryShortcut::optionV:
        return ModifierFlag::option;
    case HistoryShortcut::off:
        break;
    }
    return std::nullopt;
}

bool matchesPanelShortcut(HistoryShortcut shortcut, const KeyEvent& event)
{
    const auto flags = panelModifierFlags(shortcut);
    return flags && event.type == KeyEventType::keyDown && event.keyCode == MacKeyCode::v
        && (event.modifierFlags & ModifierFlag::deviceIndependentMask) == *flags;
}

PanelKeyAction panelKeyAction(HistoryShortcut shortcut, const KeyEvent& event, bool inPanelWindow)
{
    if (event.type == KeyEventType::keyDown && inPanelWindow) {
        if (matchesPanelShortcut(shortcut, event))
            return PanelKeyAction::openClipboard;
        if (event.keyCode == MacKeyCode::escape)
            return PanelKeyAction::collapse;
    }
    return PanelKeyAction::forward;
}

ShortcutController::ShortcutController(HotKeys& hotKeys, std::function<void(const QString&)> setStatus)
    : m_hotKeys(hotKeys)
    , m_setStatus(std::move(setStatus))
{
}

ShortcutController::~ShortcutController()
{
    teardown();
}

void ShortcutController::installHandler(std::function<void()> onPress)
{
    if (m_eventHandler != 0)
        m_hotKeys.removeHandler(m_eventHandler);
    m_eventHandler = m_hotKeys.installHandler([onPress = std::move(onPress)](const HotKeyId& id) {
        if (id == kHotKeyId && onPress)
            onPress();
    });
}

void ShortcutController::configureShortcut(HistoryShortcut shortcut)
{
    if (m_registeredShortcut == shortcut)
        return;
    if (m_hotKey != 0) {
        m_hotKeys.unregisterHotKey(m_hotKey);
        m_hotKey = 0;
    }
    m_registeredShortcut = shortcut;
    const auto combination = hotKeyCombination(shortcut);
    if (!combination) {
        m_setStatus(offText());
        return;
    }
    const auto registration = m_hotKeys.registerHotKey(*combination, kHotKeyId);
    if (registration.status == HotKeyStatus::registered) {
        m_hotKey = registration.ref;
        if (m_statusHandler == 0)
            m_statusHandler = m_hotKeys.installStatusHandler([this](HotKeys::Ref ref, HotKeyStatus status) {
                if (ref != m_hotKey || ref == 0 || !m_registeredShortcut)
                    return;
                // Any refusal reads as taken, as at registration.
                m_setStatus(status == HotKeyStatus::registered ? activeText(*m_registeredShortcut)
                                                               : takenText(*m_registeredShortcut));
            });
        m_setStatus(activeText(shortcut));
    } else {
        m_setStatus(takenText(shortcut));
    }
}

void ShortcutController::teardown()
{
    if (m_hotKey != 0) {
        m_hotKeys.unregisterHotKey(m_hotKey);
        m_hotKey = 0;
    }
    if (m_eventHandler != 0) {
        m_hotKeys.removeHandler(m_eventHandler);
        m_eventHandler = 0;
    }
    if (m_statusHandler != 0) {
        m_hotKeys.removeStatusHandler(m_statusHandler);
        m_statusHandler = 0;
    }
}

QString ShortcutController::activeText(HistoryShortcut shortcut)
{
    return shortcutLabel(shortcut) + QStringLiteral(" ist aktiv. Eintrag wählen, dann mit ⌘ V einfügen.");
}

QString ShortcutController::takenText(HistoryShortcut shortcut)
{
    return shortcutLabel(shortcut) + QStringLiteral(" ist bereits belegt. Bitte eine andere Kombination wählen.");
}

QString ShortcutController::offText()
{
    return QStringLiteral("Globaler Kurzbefehl ausgeschaltet.");
}

} // namespace kestrum
