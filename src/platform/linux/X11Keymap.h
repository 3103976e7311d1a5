// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace kestrum {

// Translation between X keys and modifiers and the Mac-style values of the keyboard facilities.
// Reads the server's keyboard and modifier mapping lazily and again after a mapping change.
class X11Keymap {
public:
    explicit X11Keymap(xcb_connection_t* connection);
    ~X11Keymap();
    X11Keymap(const X11Keymap&) = delete;
    X11Keymap& operator=(const X11Keymap&) = delete;

    // Marks the mapping stale when the event announces a change of it; returns whether it did.
    bool noteEvent(const xcb_generic_event_t* event);

    // The X modifier mask of NumLock; 0 when the keyboard has none.
    std::uint16_t numLockMask();

    // ModifierFlag bits of an X modifier state; NumLock and unmapped modifiers drop out.
    quint64 macFlags(std::uint16_t state);
    // The X modifiers of HotKeyModifier bits; nothing when one of them has no X modifier.
    std::optional<std::uint16_t> xModifiers(quint32 hotKeyModifiers);

    // The MacKeyCode of a key, by the symbol it types without modifiers.
    int macKeyCode(std::uint8_t keycode);
    // Keys that type the symbol of a MacKeyCode.
    std::vector<std::uint8_t> keycodes(int macKeyCode);
    // The X modifier mask a key belongs to (0 for an ordinary key).
    std::uint16_t modifierMaskOf(std::uint8_t keycode);

    // The symbol table between MacKeyCode and X keysyms.
    static int macKeyCodeForKeysym(std::uint32_t keysym);
    static std::uint32_t keysymForMacKeyCode(int macKeyCode);

private:
    void load();

    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols = nullptr;
    bool m_loaded = false;
    std::uint8_t m_xkbFirstEvent = 0;
    std::uint16_t m_alt = 0;
    std::uint16_t m_super = 0;
    std::uint16_t m_numLock = 0;
    std::vector<std::uint16_t> m_modifierOfKey; // by keycode
};

} // namespace kestrum
