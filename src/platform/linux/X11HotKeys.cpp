#include "platform/linux/X11HotKeys.h"

#include "platform/linux/X11Keymap.h"
#include "platform/linux/Xcb.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <algorithm>

namespace kestrum {

namespace {
// Key-button state bits that are modifiers (buttons held meanwhile do not matter).
constexpr std::uint16_t kModifierBits = 0xff;
} // namespace

X11HotKeys::X11HotKeys()
    : m_connection(qtXcbConnection())
    , m_roots(rootWindows(m_connection))
    , m_keymap(std::make_unique<X11Keymap>(m_connection))
{
    if (m_connection)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys()
{
    for (const auto& [ref, entry] : m_registered)
        ungrab(entry.grabs);
}

HotKeys::Registration X11HotKeys::registerHotKey(const HotKeyCombination& combination, const HotKeyId& id)
{
    if (!m_connection)
        return {HotKeyStatus::failed, 0};
    const auto modifiers = m_keymap->xModifiers(combination.modifiers);
    const auto keycodes = m_keymap->keycodes(combination.keyCode);
    if (!modifiers || keycodes.empty())
        return {HotKeyStatus::failed, 0};

    // A second grab of our own would silently replace the first one.
    for (const auto& [ref, entry] : m_registered)
        if (entry.modifiers == *modifiers && entry.keycodes == keycodes)
            return {HotKeyStatus::taken, 0};

    const std::uint16_t numLock = m_keymap->numLockMask();
    std::vector<std::uint16_t> locks{0, XCB_MOD_MASK_LOCK};
    if (numLock != 0 && !(*modifiers & numLock)) {
        locks.push_back(numLock);
        locks.push_back(std::uint16_t(numLock | XCB_MOD_MASK_LOCK));
    }

    std::vector<std::pair<Grab, xcb_void_cookie_t>> requests;
    for (const std::uint32_t root : m_roots)
        for (const std::uint8_t keycode : keycodes)
            for (const std::uint16_t lock : locks) {
                const Grab grab{root, keycode, std::uint16_t(*modifiers | lock)};
                requests.emplace_back(grab,
                    xcb_grab_key_checked(
                        m_connection, 0, root, grab.modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }

    bool taken = false;
    bool failed = false;
    std::vector<Grab> grabbed;
    for (const auto& [grab, cookie] : requests) {
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        if (!error) {
            grabbed.push_back(grab);
            continue;
        }
        if (error->error_code == XCB_ACCESS)
            taken = true;
        else
            failed = true;
    }
    if (taken || failed || grabbed.empty()) {
        ungrab(grabbed);
        return {taken ? HotKeyStatus::taken : HotKeyStatus::failed, 0};
    }

    const Ref ref = m_next++;
    m_registered[ref] = Entry{id, keycodes, *modifiers, std::move(grabbed)};
    return {HotKeyStatus::registered, ref};
}

void X11HotKeys::unregisterHotKey(Ref ref)
{
    auto it = m_registered.find(ref);
    if (it == m_registered.end())
        return;
    ungrab(it->second.grabs);
    m_registered.erase(it);
}

HotKeys::Ref X11HotKeys::installHandler(std::function<void(const HotKeyId&)> handler)
{
    return m_handlers.add(std::move(handler));
}

void X11HotKeys::removeHandler(Ref ref)
{
    m_handlers.remove(ref);
}

HotKeys::Ref X11HotKeys::installStatusHandler(std::function<void(Ref, HotKeyStatus)> handler)
{
    return m_statusHandlers.add(std::move(handler));
}

void X11HotKeys::removeStatusHandler(Ref ref)
{
    m_statusHandlers.remove(ref);
}

void X11HotKeys::ungrab(const std::vector<Grab>& grabs)
{
    if (!m_connection || grabs.empty())
        return;
    for (const Grab& grab : grabs)
        xcb_ungrab_key(m_connection, grab.keycode, grab.root, grab.modifiers);
    xcb_flush(m_connection);
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    m_keymap->noteEvent(event);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (std::find(m_roots.begin(), m_roots.end(), key->event) == m_roots.end())
        return false;
    const auto locks = std::uint16_t(XCB_MOD_MASK_LOCK | m_keymap->numLockMask());
    const auto state = std::uint16_t(key->state & kModifierBits & ~locks);
    for (const auto& [ref, entry] : m_registered) {
        if (entry.modifiers != state
            || std::find(entry.keycodes.begin(), entry.keycodes.end(), key->detail) == entry.keycodes.end())
            continue;
        // Handlers open windows; run them after this event instead of inside Qt's event handling.
        if (type == XCB_KEY_PRESS)
            QMetaObject::invokeMethod(
                this, [this, ref = ref] { deliver(ref); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

void X11HotKeys::deliver(Ref ref)
{
    auto it = m_registered.find(ref);
    if (it == m_registered.end())
        return;
    const HotKeyId id = it->second.id;
    m_handlers.visit([&](const auto& handler) { handler(id); });
}

} // namespace kestrum
