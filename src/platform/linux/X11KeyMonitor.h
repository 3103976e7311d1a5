// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyMonitor.h"
#include "platform/common/FocusModifierFilter.h"
#include "platform/common/KeyMonitorTable.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace kestrum {

class X11Keymap;

// Global: XInput2 raw key presses on the root windows and XKB state changes, both read on Qt's X
// connection, reported only while none of our windows has the keyboard (those events reach the
// local monitors instead). Local: an event filter on the application for key events of our
// windows. Modifier keys become flagsChanged with the new flags, other keys keyDown; raw button
// presses (wheel steps among them) pointerDown, for the global monitors only. Under XWayland a
// modifier change that no key caused (the compositor moved the keyboard focus) is held back and
// dropped when the state comes back at once.
class X11KeyMonitor final : public QObject, public KeyMonitor, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    X11KeyMonitor();
    ~X11KeyMonitor() override;

    Token addGlobalMonitor(quint64 mask, std::function<void(const KeyEvent&)> handler) override;
    Token addLocalMonitor(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler) override;
    void removeMonitor(Token token) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void startGlobal();
    void stopGlobal();
    void deliverGlobal(const KeyEvent& event);
    // Acts on what the focus filter asks for.
    void apply(const FocusModifierFilter::Step& step, int keyCode);
    static bool ownWindowHasKeyboard();

    xcb_connection_t* m_connection;
    std::vector<std::uint32_t> m_roots;
    std::unique_ptr<X11Keymap> m_keymap;
    std::uint8_t m_xinputOpcode = 0;
    std::uint8_t m_xkbFirstEvent = 0;
    bool m_globalRunning = false;
    std::uint16_t m_state = 0; // X modifier state as XKB last reported it
    quint64 m_flags = 0; // its Mac flags
    // Under XWayland only; elsewhere a focus change moves no key.
    std::optional<FocusModifierFilter> m_focusFilter;
    QTimer m_settle;
    KeyMonitorTable m_monitors;
    bool m_filtering = false;
};

} // namespace kestrum
