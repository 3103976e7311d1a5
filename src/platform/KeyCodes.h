// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace kestrum {

// The keyboard facilities speak in Mac terms, mapped by role: Command is Ctrl, Control is Super,
// Option is Alt, Shift is Shift. Backends translate to and from these values, so the logic above
// them compares the same numbers on every machine.

// Device-independent modifier flags of a key event.
namespace ModifierFlag {
inline constexpr quint64 capsLock = 0x10000;
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000; // Super
inline constexpr quint64 option = 0x80000; // Alt
inline constexpr quint64 command = 0x100000; // Ctrl
// Keeps the device-independent part of a flag word before an exact comparison.
inline constexpr quint64 deviceIndependentMask = 0xFFFF0000;
} // namespace ModifierFlag

// Modifier bits of a hot-key combination.
namespace HotKeyModifier {
inline constexpr quint32 command = 0x100; // Ctrl
inline constexpr quint32 shift = 0x200;
inline constexpr quint32 option = 0x800; // Alt
inline constexpr quint32 control = 0x1000; // Super
} // namespace HotKeyModifier

// Positional key codes of the ANSI layout; backends map their keys here by the symbol the key
// types without modifiers. `unknown` is a key without a counterpart.
namespace MacKeyCode {
inline constexpr int unknown = -1;
inline constexpr int a = 0;
inline constexpr int s = 1;
inline constexpr int d = 2;
inline constexpr int f = 3;
inline constexpr int h = 4;
inline constexpr int g = 5;
inline constexpr int z = 6;
inline constexpr int x = 7;
inline constexpr int c = 8;
inline constexpr int v = 9;
inline constexpr int b = 11;
inline constexpr int q = 12;
inline constexpr int w = 13;
inline constexpr int e = 14;
inline constexpr int r = 15;
inline constexpr int y = 16;
inline constexpr int t = 17;
inline constexpr int o = 31;
inline constexpr int u = 32;
inline constexpr int i = 34;
inline constexpr int p = 35;
inline constexpr int l = 37;
inline constexpr int j = 38;
inline constexpr int k = 40;
inline constexpr int n = 45;
inline constexpr int m = 46;
inline constexpr int returnKey = 36;
inline constexpr int tab = 48;
inline constexpr int space = 49;
inline constexpr int deleteKey = 51;
inline constexpr int escape = 53;
inline constexpr int rightCommand = 54;
inline constexpr int command = 55;
inline constexpr int shift = 56;
inline constexpr int capsLock = 57;
inline constexpr int option = 58;
inline constexpr int control = 59;
inline constexpr int rightShift = 60;
inline constexpr int rightOption = 61;
inline constexpr int rightControl = 62;
inline constexpr int leftArrow = 123;
inline constexpr int rightArrow = 124;
inline constexpr int downArrow = 125;
inline constexpr int upArrow = 126;
} // namespace MacKeyCode

} // namespace kestrum
