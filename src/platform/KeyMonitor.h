// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyCodes.h"

#include <functional>

namespace kestrum {

enum class KeyEventType {
    // A pointer button went down or the wheel stepped; key code and flags as at that moment.
    pointerDown = 1,
    keyDown = 10,
    flagsChanged = 12, // a modifier key went down or up; the flags are the new state
};

// Masks of the event types a monitor asks for.
namespace KeyEventMask {
inline constexpr quint64 pointerDown = quint64(1) << 1;
inline constexpr quint64 keyDown = quint64(1) << 10;
inline constexpr quint64 flagsChanged = quint64(1) << 12;
} // namespace KeyEventMask

struct KeyEvent {
    KeyEventType type = KeyEventType::keyDown;
    int keyCode = MacKeyCode::unknown;
    quint64 modifierFlags = 0; // ModifierFlag bits; NumLock never appears
    quintptr window = 0; // native id of our window that received it; 0 for other clients' events
    bool operator==(const KeyEvent&) const = default;
};

enum class KeyDisposition { passOn, swallow };

// Key events seen by this process: those of other clients (global) and those inside our own
// windows (local, which may keep an event from its window).
class KeyMonitor {
public:
    using Token = quint64; // 0 is never a valid token

    virtual ~KeyMonitor() = default;
    virtual Token addGlobalMonitor(quint64 mask, std::function<void(const KeyEvent&)> handler) = 0;
    virtual Token addLocalMonitor(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler) = 0;
    virtual void removeMonitor(Token token) = 0;
};

} // namespace kestrum
