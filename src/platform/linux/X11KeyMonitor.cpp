// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11KeyMonitor.h"

#include "platform/linux/X11Keymap.h"
#include "platform/linux/Xcb.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// xkb.h names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace kestrum {

namespace {

// An event mask for one device, as XISelectEvents takes it.
struct XiMask {
    xcb_input_event_mask_t header;
    std::uint32_t bits;
};

} // namespace

X11KeyMonitor::X11KeyMonitor()
    : m_connection(qtXcbConnection())
    , m_roots(rootWindows(m_connection))
    , m_keymap(std::make_unique<X11Keymap>(m_connection))
{
    if (!m_connection)
        return;
    if (const auto* xi = xcb_get_extension_data(m_connection, &xcb_input_id); xi && xi->present)
        m_xinputOpcode = xi->major_opcode;
    if (const auto* xkb = xcb_get_extension_data(m_connection, &xcb_xkb_id); xkb && xkb->present)
        m_xkbFirstEvent = xkb->first_event;
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_settle.setSingleShot(true);
    m_settle.setInterval(int(FocusModifierFilter::kSettleSeconds * 1000.0));
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_focusFilter)
            apply(m_focusFilter->settled(), MacKeyCode::unknown);
    });
}

X11KeyMonitor::~X11KeyMonitor()
{
    stopGlobal();
}

KeyMonitor::Token X11KeyMonitor::addGlobalMonitor(quint64 mask, std::function<void(const KeyEvent&)> handler)
{
    const Token token = m_monitors.addGlobal(mask, std::move(handler));
    startGlobal();
    return token;
}

KeyMonitor::Token X11KeyMonitor::addLocalMonitor(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler)
{
    const Token token = m_monitors.addLocal(mask, std::move(handler));
    if (!m_filtering) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filtering = true;
    }
    return token;
}

void X11KeyMonitor::removeMonitor(Token token)
{
    m_monitors.remove(token);
    if (m_monitors.globalCount() == 0)
        stopGlobal();
    if (m_monitors.localCount() == 0 && m_filtering) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_filtering = false;
    }
}

void X11KeyMonitor::startGlobal()
{
    if (m_globalRunning || !m_connection)
        return;
    m_globalRunning = true;
    if (m_xinputOpcode != 0) {
        // Qt has announced its XInput version on this connection already; asking for 2.2 again is
        // accepted and makes sure raw events are defined.
        XcbReply<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
        // Master devices only: Qt owns the selection for all devices on the root.
        // Button presses too: a wheel step is one (buttons 4 to 7).
        XiMask mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
            XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
                | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        for (const std::uint32_t root : m_roots)
            xcb_input_xi_select_events(m_connection, root, 1, &mask.header);
    }
    if (m_xkbFirstEvent != 0) {
        // Qt selects the same; only the state part of the selection is touched here.
        xcb_discard_reply(m_connection,
            xcb_xkb_select_events_checked(m_connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0,
                XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, nullptr)
                .sequence);
        XcbReply<xcb_xkb_get_state_reply_t> state(
            xcb_xkb_get_state_reply(m_connection, xcb_xkb_get_state(m_connection, XCB_XKB_ID_USE_CORE_KBD), nullptr));
        if (state)
            m_state = state->mods;
    }
    m_flags = m_keymap->macFlags(m_state);
    if (xwaylandServer())
        m_focusFilter.emplace(m_flags);
    xcb_flush(m_connection);
}

void X11KeyMonitor::stopGlobal()
{
    if (!m_globalRunning)
        return;
    m_globalRunning = false;
    if (m_xinputOpcode != 0) {
        XiMask mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
        for (const std::uint32_t root : m_roots)
            xcb_input_xi_select_events(m_connection, root, 1, &mask.header);
        xcb_flush(m_connection);
    }
    // The XKB state selection stays: Qt relies on it.
}

bool X11KeyMonitor::ownWindowHasKeyboard()
{
    return QGuiApplication::focusWindow() != nullptr;
}

void X11KeyMonitor::apply(const FocusModifierFilter::Step& step, int keyCode)
{
    if (step.stopTimer)
        m_settle.stop();
    if (step.startTimer)
        m_settle.start();
    if (step.report)
        deliverGlobal({KeyEventType::flagsChanged, keyCode, *step.report, 0});
}

void X11KeyMonitor::deliverGlobal(const KeyEvent& event)
{
    if (!ownWindowHasKeyboard())
        m_monitors.dispatchGlobal(event);
}

bool X11KeyMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    m_keymap->noteEvent(event);
    if (!m_globalRunning)
        return false;
    const std::uint8_t type = event->response_type & 0x7f;

    if (m_xkbFirstEvent != 0 && type == m_xkbFirstEvent && event->pad0 == XCB_XKB_STATE_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        m_state = notify->mods;
        const quint64 flags = m_keymap->macFlags(m_state);
        if (m_focusFilter) {
            m_flags = flags;
            apply(m_focusFilter->state(flags), m_keymap->macKeyCode(notify->keycode));
        } else if (flags != m_flags) {
            m_flags = flags;
            deliverGlobal({KeyEventType::flagsChanged, m_keymap->macKeyCode(notify->keycode), flags, 0});
        }
        return false;
    }

    if (m_xinputOpcode != 0 && type == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != m_xinputOpcode)
            return false;
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            deliverGlobal({KeyEventType::pointerDown, MacKeyCode::unknown, m_flags, 0});
            return false;
        }
        if (generic->event_type != XCB_INPUT_RAW_KEY_PRESS && generic->event_type != XCB_INPUT_RAW_KEY_RELEASE)
            return false;
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        const auto keycode = std::uint8_t(raw->detail);
        // Modifier keys arrive as XKB state changes; their raw events tell that a key moved.
        if (m_keymap->modifierMaskOf(keycode) != 0) {
            if (m_focusFilter)
                apply(m_focusFilter->keyEvent(), m_keymap->macKeyCode(keycode));
        } else if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
            deliverGlobal({KeyEventType::keyDown, m_keymap->macKeyCode(keycode), m_flags, 0});
        }
    }
    return false;
}

bool X11KeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const auto keycode = std::uint8_t(key->nativeScanCode());
    // The state of an X key event is the one before the key; a modifier key's own bit is added or
    // taken away here, Caps Lock toggles on its press.
    auto state = std::uint16_t(key->nativeModifiers() & 0xff);
    const std::uint16_t own = keycode != 0 ? m_keymap->modifierMaskOf(keycode) : 0;
    KeyEvent out;
    out.window = static_cast<QWindow*>(watched)->winId();
    out.keyCode = keycode != 0 ? m_keymap->macKeyCode(keycode) : MacKeyCode::unknown;
    if (own != 0) {
        const auto lockBit = std::uint16_t(own & XCB_MOD_MASK_LOCK);
        const auto heldBits = std::uint16_t(own & ~XCB_MOD_MASK_LOCK);
        if (type == QEvent::KeyPress)
            state = std::uint16_t((state | heldBits) ^ lockBit);
        else
            state = std::uint16_t(state & ~heldBits);
        out.type = KeyEventType::flagsChanged;
    } else if (type == QEvent::KeyPress) {
        out.type = KeyEventType::keyDown;
    } else {
        return false;
    }
    out.modifierFlags = m_keymap->macFlags(state);
    return m_monitors.dispatchLocal(out) == KeyDisposition::swallow;
}

} // namespace kestrum
