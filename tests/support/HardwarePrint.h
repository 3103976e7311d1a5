// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioDevices.h"
#include "platform/Cameras.h"

#include <ostream>

// Readable hardware readings in gtest messages.
namespace kestrum {

inline void PrintTo(const AudioDevice& d, std::ostream* os)
{
    static const char* const names[] = {"builtIn", "usb", "bluetooth", "bluetoothLowEnergy", "other"};
    *os << '{' << (d.transport ? names[int(*d.transport)] : "?") << ", "
        << (d.name ? '"' + d.name->toStdString() + '"' : std::string("no name")) << '}';
}

inline void PrintTo(const VideoDevice& d, std::ostream* os)
{
    *os << '{' << d.id.toStdString() << (d.inUseByAnotherApplication ? ", in use}" : ", idle}");
}

inline void PrintTo(const InputDeviceReading& r, std::ostream* os)
{
    auto flag = [](const std::optional<bool>& b) { return b ? (*b ? "yes" : "no") : "?"; };
    *os << "{running " << flag(r.runningSomewhere) << ", muted " << flag(r.muted) << ", settable "
        << flag(r.muteSettable) << '}';
}

} // namespace kestrum
