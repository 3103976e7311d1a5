// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyCodes.h"

#include <functional>

namespace kestrum {

// Four characters packed into one number, first character in the highest byte.
constexpr quint32 fourCharCode(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16) | (quint32(quint8(code[2])) << 8)
        | quint32(quint8(code[3]));
}

// Identity of a hot key, handed back with each press.
struct HotKeyId {
    quint32 signature = 0;
    quint32 number = 0;
    bool operator==(const HotKeyId&) const = default;
};

// A key (MacKeyCode) with an exact set of HotKeyModifier bits.
struct HotKeyCombination {
    int keyCode = MacKeyCode::unknown;
    quint32 modifiers = 0;
    bool operator==(const HotKeyCombination&) const = default;
};

enum class HotKeyStatus {
    registered,
    taken, // another client holds the combination
    failed, // the combination cannot be expressed or the system refused for another reason
};

// System-wide key combinations that reach this process whichever application is active.
class HotKeys {
public:
    using Ref = quint64; // 0 is never a valid reference

    struct Registration {
        HotKeyStatus status = HotKeyStatus::failed;
        Ref ref = 0; // set only when registered
    };

    virtual ~HotKeys() = default;
    virtual Registration registerHotKey(const HotKeyCombination& combination, const HotKeyId& id) = 0;
    virtual void unregisterHotKey(Ref ref) = 0;
    // The handler runs on the main thread for each press of any registered hot key; a held key
    // is one press.
    virtual Ref installHandler(std::function<void(const HotKeyId&)> handler) = 0;
    virtual void removeHandler(Ref ref) = 0;
    // The handler runs on the main thread when a registered hot key stops or starts working on its
    // own, as when the keyboard layout moved its key onto one another client holds (taken) or back
    // (registered). The registration stays until it is unregistered.
    virtual Ref installStatusHandler(std::function<void(Ref hotKey, HotKeyStatus status)> handler) = 0;
    virtual void removeStatusHandler(Ref ref) = 0;
};

} // namespace kestrum
