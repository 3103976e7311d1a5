// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11Keymap.h"

#include "platform/KeyCodes.h"
#include "platform/linux/Xcb.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace kestrum {

namespace {

struct KeyPair {
    std::uint32_t keysym;
    int mac;
};

// Symbols typed without modifiers on an ANSI keyboard and the positional codes of their keys.
// Ctrl takes the Command keys, Super the Control keys, Alt the Option keys.
constexpr std::array kKeyTable = {
    KeyPair{XK_a, MacKeyCode::a},
    KeyPair{XK_s, MacKeyCode::s},
    KeyPair{XK_d, MacKeyCode::d},
    KeyPair{XK_f, MacKeyCode::f},
    KeyPair{XK_h, MacKeyCode::h},
    KeyPair{XK_g, MacKeyCode::g},
    KeyPair{XK_z, MacKeyCode::z},
    KeyPair{XK_x, MacKeyCode::x},
    KeyPair{XK_c, MacKeyCode::c},
    KeyPair{XK_v, MacKeyCode::v},
    KeyPair{XK_b, MacKeyCode::b},
    KeyPair{XK_q, MacKeyCode::q},
    KeyPair{XK_w, MacKeyCode::w},
    KeyPair{XK_e, MacKeyCode::e},
    KeyPair{XK_r, MacKeyCode::r},
    KeyPair{XK_y, MacKeyCode::y},
    KeyPair{XK_t, MacKeyCode::t},
    KeyPair{XK_o, MacKeyCode::o},
    KeyPair{XK_u, MacKeyCode::u},
    KeyPair{XK_i, MacKeyCode::i},
    KeyPair{XK_p, MacKeyCode::p},
    KeyPair{XK_l, MacKeyCode::l},
    KeyPair{XK_j, MacKeyCode::j},
    KeyPair{XK_k, MacKeyCode::k},
    KeyPair{XK_n, MacKeyCode::n},
    KeyPair{XK_m, MacKeyCode::m},
    KeyPair{XK_1, 18},
    KeyPair{XK_2, 19},
    KeyPair{XK_3, 20},
    KeyPair{XK_4, 21},
    KeyPair{XK_6, 22},
    KeyPair{XK_5, 23},
    KeyPair{XK_equal, 24},
    KeyPair{XK_9, 25},
    KeyPair{XK_7, 26},
    KeyPair{XK_minus, 27},
    KeyPair{XK_8, 28},
    KeyPair{XK_0, 29},
    KeyPair{XK_bracketright, 30},
    KeyPair{XK_bracketleft, 33},
    KeyPair{XK_apostrophe, 39},
    KeyPair{XK_semicolon, 41},
    KeyPair{XK_backslash, 42},
    KeyPair{XK_comma, 43},
    KeyPair{XK_slash, 44},
    KeyPair{XK_period, 47},
    KeyPair{XK_grave, 50},
    KeyPair{XK_Return, MacKeyCode::returnKey},
    KeyPair{XK_Tab, MacKeyCode::tab},
    KeyPair{XK_ISO_Left_Tab, MacKeyCode::tab},
    KeyPair{XK_space, MacKeyCode::space},
    KeyPair{XK_BackSpace, MacKeyCode::deleteKey},
    KeyPair{XK_Escape, MacKeyCode::escape},
    KeyPair{XK_Control_R, MacKeyCode::rightCommand},
    KeyPair{XK_Control_L, MacKeyCode::command},
    KeyPair{XK_Shift_L, MacKeyCode::shift},
    KeyPair{XK_Caps_Lock, MacKeyCode::capsLock},
    KeyPair{XK_Alt_L, MacKeyCode::option},
    KeyPair{XK_Super_L, MacKeyCode::control},
    KeyPair{XK_Shift_R, MacKeyCode::rightShift},
    KeyPair{XK_Alt_R, MacKeyCode::rightOption},
    KeyPair{XK_Super_R, MacKeyCode::rightControl},
    KeyPair{XK_KP_Decimal, 65},
    KeyPair{XK_KP_Multiply, 67},
    KeyPair{XK_KP_Add, 69},
    KeyPair{XK_KP_Divide, 75},
    KeyPair{XK_KP_Enter, 76},
    KeyPair{XK_KP_Subtract, 78},
    KeyPair{XK_KP_Equal, 81},
    KeyPair{XK_KP_0, 82},
    KeyPair{XK_KP_1, 83},
    KeyPair{XK_KP_2, 84},
    KeyPair{XK_KP_3, 85},
    KeyPair{XK_KP_4, 86},
    KeyPair{XK_KP_5, 87},
    KeyPair{XK_KP_6, 88},
    KeyPair{XK_KP_7, 89},
    KeyPair{XK_KP_8, 91},
    KeyPair{XK_KP_9, 92},
    KeyPair{XK_F5, 96},
    KeyPair{XK_F6, 97},
    KeyPair{XK_F7, 98},
    KeyPair{XK_F3, 99},
    KeyPair{XK_F8, 100},
    KeyPair{XK_F9, 101},
    KeyPair{XK_F11, 103},
    KeyPair{XK_F10, 109},
    KeyPair{XK_F12, 111},
    KeyPair{XK_Insert, 114},
    KeyPair{XK_Home, 115},
    KeyPair{XK_Prior, 116},
    KeyPair{XK_Delete, 117},
    KeyPair{XK_F4, 118},
    KeyPair{XK_End, 119},
    KeyPair{XK_F2, 120},
    KeyPair{XK_Next, 121},
    KeyPair{XK_F1, 122},
    KeyPair{XK_Left, MacKeyCode::leftArrow},
    KeyPair{XK_Right, MacKeyCode::rightArrow},
    KeyPair{XK_Down, MacKeyCode::downArrow},
    KeyPair{XK_Up, MacKeyCode::upArrow},
};

constexpr int kModifierCount = 8; // Shift, Lock, Control, Mod1 … Mod5
constexpr int kFirstFreeModifier = 3; // Mod1
constexpr int kSymbolColumns = 4; // both levels of the first two groups

} // namespace

X11Keymap::X11Keymap(xcb_connection_t* connection)
    : m_connection(connection)
{
    if (m_connection) {
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(m_connection, &xcb_xkb_id);
        if (xkb && xkb->present)
            m_xkbFirstEvent = xkb->first_event;
    }
}

X11Keymap::~X11Keymap()
{
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

bool X11Keymap::noteEvent(const xcb_generic_event_t* event)
{
    const std::uint8_t type = event->response_type & 0x7f;
    bool changed = type == XCB_MAPPING_NOTIFY;
    if (m_xkbFirstEvent != 0 && type == m_xkbFirstEvent) {
        // The XKB event's own type sits in the second byte.
        const std::uint8_t xkbType = event->pad0;
        changed = xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY;
    }
    if (changed)
        m_loaded = false;
    return changed;
}

void X11Keymap::load()
{
    if (m_loaded || !m_connection)
        return;
    m_loaded = true;
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    m_alt = m_super = m_numLock = 0;
    m_modifierOfKey.assign(256, 0);

    XcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!reply || !m_symbols)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    for (int mod = 0; mod < kModifierCount; ++mod) {
        const auto mask = std::uint16_t(1u << mod);
        for (int k = 0; k < perModifier; ++k) {
            const xcb_keycode_t code = codes[mod * perModifier + k];
            if (code == 0)
                continue;
            m_modifierOfKey[code] |= mask;
            if (mod < kFirstFreeModifier)
                continue;
            for (int col = 0; col < kSymbolColumns; ++col) {
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(m_symbols, code, col);
                if ((sym == XK_Alt_L || sym == XK_Alt_R) && m_alt == 0)
                    m_alt = mask;
                else if ((sym == XK_Super_L || sym == XK_Super_R) && m_super == 0)
                    m_super = mask;
                else if (sym == XK_Num_Lock && m_numLock == 0)
                    m_numLock = mask;
            }
        }
    }
}

std::uint16_t X11Keymap::numLockMask()
{
    load();
    return m_numLock;
}

quint64 X11Keymap::macFlags(std::uint16_t state)
{
    load();
    quint64 flags = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        flags |= ModifierFlag::shift;
    if (state & XCB_MOD_MASK_LOCK)
        flags |= ModifierFlag::capsLock;
    if (state & XCB_MOD_MASK_CONTROL)
        flags |= ModifierFlag::command;
    if (m_alt != 0 && (state & m_alt))
        flags |= ModifierFlag::option;
    if (m_super != 0 && (state & m_super))
        flags |= ModifierFlag::control;
    return flags;
}

std::optional<std::uint16_t> X11Keymap::xModifiers(quint32 hotKeyModifiers)
{
    load();
    const quint32 known
        = HotKeyModifier::command | HotKeyModifier::shift | HotKeyModifier::option | HotKeyModifier::control;
    if (hotKeyModifiers & ~known)
        return std::nullopt;
    std::uint16_t mods = 0;
    if (hotKeyModifiers & HotKeyModifier::command)
        mods |= XCB_MOD_MASK_CONTROL;
    if (hotKeyModifiers & HotKeyModifier::shift)
        mods |= XCB_MOD_MASK_SHIFT;
    if (hotKeyModifiers & HotKeyModifier::option) {
        if (m_alt == 0)
            return std::nullopt;
        mods |= m_alt;
    }
    if (hotKeyModifiers & HotKeyModifier::control) {
        if (m_super == 0)
            return std::nullopt;
        mods |= m_super;
    }
    return mods;
}

int X11Keymap::macKeyCode(std::uint8_t keycode)
{
    load();
    if (!m_symbols)
        return MacKeyCode::unknown;
    return macKeyCodeForKeysym(xcb_key_symbols_get_keysym(m_symbols, keycode, 0));
}

std::vector<std::uint8_t> X11Keymap::keycodes(int macKeyCode)
{
    load();
    std::vector<std::uint8_t> out;
    const std::uint32_t sym = keysymForMacKeyCode(macKeyCode);
    if (!m_symbols || sym == XCB_NO_SYMBOL)
        return out;
    XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_symbols, sym));
    for (const xcb_keycode_t* c = codes.get(); c && *c != XCB_NO_SYMBOL; ++c)
        out.push_back(*c);
    return out;
}

std::uint16_t X11Keymap::modifierMaskOf(std::uint8_t keycode)
{
    load();
    return keycode < m_modifierOfKey.size() ? m_modifierOfKey[keycode] : 0;
}

int X11Keymap::macKeyCodeForKeysym(std::uint32_t keysym)
{
    if (keysym >= XK_A && keysym <= XK_Z)
        keysym += XK_a - XK_A;
    for (const auto& pair : kKeyTable)
        if (pair.keysym == keysym)
            return pair.mac;
    return MacKeyCode::unknown;
}

std::uint32_t X11Keymap::keysymForMacKeyCode(int macKeyCode)
{
    for (const auto& pair : kKeyTable)
        if (pair.mac == macKeyCode)
            return pair.keysym;
    return XCB_NO_SYMBOL;
}

} // namespace kestrum
