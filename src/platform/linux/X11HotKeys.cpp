// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11HotKeys.h"

#include "platform/Log.h"
#include "platform/linux/X11Keymap.h"
#include "platform/linux/Xcb.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// xkb.h names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>

namespace kestrum {

namespace {

// Key-button state bits that are modifiers (buttons held meanwhile do not matter).
constexpr std::uint16_t kModifierBits = 0xff;

// Asks for XKB's notifications of keymap changes and for detectable autorepeat; false when the
// server repeats held keys as release and press pairs all the same.
bool setUpXkb(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!ext || !ext->present)
        return false;
    const XcbReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
        c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    if (!use || !use->supported)
        return false;
    // A client that has taken up XKB gets no core MappingNotify for a new keyboard, so it selects
    // XKB's own events.
    constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
        | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
    // Repeats of a held key then come as presses alone, and its release only when it comes up.
    constexpr std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const XcbReply<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    return flags && (flags->value & flag);
}

// Whether XInput 2.2 (passive key grabs) is there; a window manager may grab through it.
bool setUpXInput(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present)
        return false;
    const XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    return version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2));
}

} // namespace

X11HotKeys::X11HotKeys()
{
    // Only when Qt itself runs on X11, on the display it uses.
    if (!qtXcbConnection())
        return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        qCWarning(lcPlatform, "no X connection for the hot keys");
        return;
    }
    m_connection = c;
    m_roots = rootWindows(c);
    m_keymap = std::make_unique<X11Keymap>(c);
    if (!setUpXkb(c))
        qCWarning(lcPlatform, "XKB detectable autorepeat unavailable; a held hot key fires repeatedly");
    m_xinput = setUpXInput(c);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeys::readEvents);
    xcb_flush(c);
}

X11HotKeys::~X11HotKeys()
{
    delete m_notifier;
    // The server drops the grabs with the connection.
    if (m_connection)
        xcb_disconnect(m_connection);
}

HotKeys::Registration X11HotKeys::registerHotKey(const HotKeyCombination& combination, const HotKeyId& id)
{
    if (!m_connection)
        return {HotKeyStatus::failed, 0};
    // A second grab of our own would silently replace the first one.
    for (const auto& [ref, entry] : m_registered)
        if (entry.combination == combination)
            return {HotKeyStatus::taken, 0};
    auto placement = place(combination);
    if (!placement)
        return {HotKeyStatus::failed, 0};
    if (overlapsOthers(0, placement->grabs) || modifierKeyHeldElsewhere(placement->modifiers))
        return {HotKeyStatus::taken, 0};

    const HotKeyStatus status = grab(placement->grabs);
    // Events read while waiting for the replies sit in xcb's queue, where the notifier never sees
    // them.
    QMetaObject::invokeMethod(this, &X11HotKeys::readEvents, Qt::QueuedConnection);
    if (status != HotKeyStatus::registered)
        return {status, 0};
    const Ref ref = m_next++;
    m_registered[ref] = Entry{id, combination, HotKeyStatus::registered, std::move(*placement)};
    return {HotKeyStatus::registered, ref};
}

void X11HotKeys::unregisterHotKey(Ref ref)
{
    auto it = m_registered.find(ref);
    if (it == m_registered.end())
        return;
    ungrab(it->second.placement.grabs);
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

std::optional<X11HotKeys::Placement> X11HotKeys::place(const HotKeyCombination& combination)
{
    const auto modifiers = m_keymap->xModifiers(combination.modifiers);
    auto keycodes = m_keymap->keycodes(combination.keyCode);
    if (!modifiers || keycodes.empty())
        return std::nullopt;

    const std::uint16_t numLock = m_keymap->numLockMask();
    std::vector<std::uint16_t> locks{0, XCB_MOD_MASK_LOCK};
    if (numLock != 0 && !(*modifiers & numLock)) {
        locks.push_back(numLock);
        locks.push_back(std::uint16_t(numLock | XCB_MOD_MASK_LOCK));
    }
    Placement placement{*modifiers, std::move(keycodes), {}};
    for (const std::uint32_t root : m_roots)
        for (const std::uint8_t keycode : placement.keycodes)
            for (const std::uint16_t lock : locks)
                placement.grabs.push_back({root, keycode, std::uint16_t(*modifiers | lock)});
    return placement;
}

bool X11HotKeys::overlapsOthers(Ref ref, const std::vector<Grab>& grabs) const
{
    for (const auto& [other, entry] : m_registered) {
        if (other == ref)
            continue;
        for (const Grab& held : entry.placement.grabs)
            if (std::find(grabs.begin(), grabs.end(), held) != grabs.end())
                return true;
    }
    return false;
}

HotKeyStatus X11HotKeys::grab(const std::vector<Grab>& grabs)
{
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(grabs.size());
    for (const Grab& g : grabs)
        cookies.push_back(xcb_grab_key_checked(
            m_connection, 0, g.root, g.modifiers, g.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));

    bool taken = false;
    bool failed = false;
    std::vector<Grab> granted;
    for (std::size_t i = 0; i < grabs.size(); ++i) {
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookies[i]));
        if (!error)
            granted.push_back(grabs[i]);
        else if (error->error_code == XCB_ACCESS)
            taken = true;
        else
            failed = true;
    }
    if (taken || failed || granted.empty()) {
        // Some lock variants alone would fire only now and then.
        ungrab(granted);
        return taken ? HotKeyStatus::taken : HotKeyStatus::failed;
    }
    return HotKeyStatus::registered;
}

bool X11HotKeys::modifierKeyHeldElsewhere(std::uint16_t modifiers)
{
    // Every key that sets one of the modifiers, grabbed alone (no modifiers) for a moment as the
    // core protocol and as XInput 2 do it: a grab another client holds is refused. Core and
    // XInput 2 grabs do not collide with each other, so both are asked, all at once.
    struct Probe {
        std::uint32_t root;
        std::uint8_t keycode;
        xcb_void_cookie_t core;
        std::optional<xcb_input_xi_passive_grab_device_cookie_t> xi;
    };
    std::vector<Probe> probes;
    const std::uint32_t keyEvents = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
    const std::uint32_t bare = 0;
    for (int keycode = 8; keycode < 256; ++keycode) {
        if (!(m_keymap->modifierMaskOf(std::uint8_t(keycode)) & modifiers))
            continue;
        for (const std::uint32_t root : m_roots) {
            Probe probe{root, std::uint8_t(keycode),
                xcb_grab_key_checked(
                    m_connection, 0, root, 0, std::uint8_t(keycode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                std::nullopt};
            if (m_xinput)
                probe.xi = xcb_input_xi_passive_grab_device(m_connection, XCB_CURRENT_TIME, root, XCB_CURSOR_NONE,
                    std::uint32_t(keycode), XCB_INPUT_DEVICE_ALL_MASTER, 1, 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
                    XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, 0, &keyEvents, &bare);
            probes.push_back(probe);
        }
    }
    bool held = false;
    for (const Probe& probe : probes) {
        bool taken = false;
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, probe.core));
        if (!error)
            xcb_ungrab_key(m_connection, probe.keycode, probe.root, 0);
        else if (error->error_code == XCB_ACCESS)
            taken = true;
        if (probe.xi) {
            const XcbReply<xcb_input_xi_passive_grab_device_reply_t> reply(
                xcb_input_xi_passive_grab_device_reply(m_connection, *probe.xi, nullptr));
            // The reply lists the modifier sets that could not be grabbed.
            if (reply && reply->num_modifiers > 0)
                taken = true;
            else if (reply)
                xcb_input_xi_passive_ungrab_device(m_connection, probe.root, probe.keycode,
                    XCB_INPUT_DEVICE_ALL_MASTER, 1, XCB_INPUT_GRAB_TYPE_KEYCODE, &bare);
        }
        if (taken)
            qCInfo(lcPlatform, "key %d, a modifier of the hot key, is grabbed alone by another client", probe.keycode);
        held = held || taken;
    }
    xcb_flush(m_connection);
    return held;
}

void X11HotKeys::ungrab(const std::vector<Grab>& grabs)
{
    if (!m_connection || grabs.empty())
        return;
    for (const Grab& g : grabs)
        xcb_ungrab_key(m_connection, g.keycode, g.root, g.modifiers);
    // Wait until the server has done it, so that the keys are free for others on return.
    const XcbReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    QMetaObject::invokeMethod(this, &X11HotKeys::readEvents, Qt::QueuedConnection);
}

void X11HotKeys::readEvents()
{
    if (!m_connection)
        return;
    bool keymapChanged = false;
    for (;;) {
        while (xcb_generic_event_t* next = xcb_poll_for_event(m_connection)) {
            const XcbReply<xcb_generic_event_t> event(next);
            if (m_keymap->noteEvent(event.get()))
                keymapChanged = true;
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
                handleKey(event.get(), type == XCB_KEY_PRESS);
        }
        if (!keymapChanged)
            break;
        // A layout switch sends several notifications; the keymap is read once, after all of them.
        // Events that come while the new grabs wait for replies are read by the next round.
        keymapChanged = false;
        regrab();
    }
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

void X11HotKeys::handleKey(const void* event, bool press)
{
    const auto* key = static_cast<const xcb_key_press_event_t*>(event);
    if (!press) {
        // The grab that the press activated brings its release here too.
        m_held.erase(key->detail);
        return;
    }
    if (std::find(m_roots.begin(), m_roots.end(), key->event) == m_roots.end())
        return;
    const auto locks = std::uint16_t(XCB_MOD_MASK_LOCK | m_keymap->numLockMask());
    const auto state = std::uint16_t(key->state & kModifierBits & ~locks);
    for (const auto& [ref, entry] : m_registered) {
        const Placement& placement = entry.placement;
        if (placement.modifiers != state
            || std::find(placement.keycodes.begin(), placement.keycodes.end(), key->detail) == placement.keycodes.end())
            continue;
        ++m_grabbedPresses;
        // With detectable autorepeat a held key repeats its press without a release in between.
        if (!m_held.insert(key->detail).second)
            return;
        // Handlers open windows and may change the registrations; run them after this event.
        QMetaObject::invokeMethod(
            this, [this, ref = ref] { deliver(ref); }, Qt::QueuedConnection);
        return;
    }
}

void X11HotKeys::regrab()
{
    // Everything that moves is released first, so that one combination may take the keys another
    // one just left.
    std::map<Ref, std::optional<Placement>> moving;
    for (auto& [ref, entry] : m_registered) {
        auto placement = place(entry.combination);
        if (entry.status == HotKeyStatus::registered && placement && placement->grabs == entry.placement.grabs)
            continue;
        ungrab(entry.placement.grabs);
        entry.placement = {};
        moving.emplace(ref, std::move(placement));
    }
    for (auto& [ref, placement] : moving) {
        Entry& entry = m_registered.at(ref);
        const HotKeyStatus before = entry.status;
        if (!placement) {
            entry.status = HotKeyStatus::failed;
        } else if (overlapsOthers(ref, placement->grabs) || modifierKeyHeldElsewhere(placement->modifiers)) {
            entry.status = HotKeyStatus::taken;
        } else {
            // Refused keys leave the registration in place without grabs; the next keymap change
            // tries again.
            entry.status = grab(placement->grabs);
            if (entry.status == HotKeyStatus::registered)
                entry.placement = std::move(*placement);
        }
        if (entry.status != before)
            QMetaObject::invokeMethod(
                this, [this, ref = ref] { reportStatus(ref); }, Qt::QueuedConnection);
    }
}

void X11HotKeys::deliver(Ref ref)
{
    auto it = m_registered.find(ref);
    if (it == m_registered.end())
        return;
    const HotKeyId id = it->second.id;
    m_handlers.visit([&](const auto& handler) { handler(id); });
}

void X11HotKeys::reportStatus(Ref ref)
{
    auto it = m_registered.find(ref);
    if (it == m_registered.end())
        return;
    const HotKeyStatus status = it->second.status;
    m_statusHandlers.visit([&](const auto& handler) { handler(ref, status); });
}

} // namespace kestrum
