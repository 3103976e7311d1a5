// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the fuzz targets: turning the input into the types the parsers take.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kestrum::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A Qt application for the code that needs one, and Qt's messages silenced: the parsers report
// what they refuse, which would only slow the run down. Fatal messages still abort. Every target
// gets it through LLVMFuzzerInitialize.
void setUp();

// For a target whose code paints (pictures, fonts): setUp then makes a GUI application on the
// offscreen platform. Called from a static initializer of the target, before setUp.
bool useGui();

} // namespace kestrum::fuzz
