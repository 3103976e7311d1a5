// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kestrum {

// How an audio device is attached to the machine.
enum class AudioTransport {
    builtIn,
    usb,
    bluetooth,
    bluetoothLowEnergy,
    // Virtual devices and anything else.
    other,
};

// One entry of the system's audio device list. A reading that failed is nullopt.
struct AudioDevice {
    std::optional<AudioTransport> transport;
    std::optional<QString> name;
    bool operator==(const AudioDevice&) const = default;
};

// The readings of the default input device; each one that failed is nullopt.
struct InputDeviceReading {
    // Some process is recording from it.
    std::optional<bool> runningSomewhere;
    std::optional<bool> muted;
    // Its input mute can be set.
    std::optional<bool> muteSettable;
    bool operator==(const InputDeviceReading&) const = default;
};

// The sound system's devices. Main thread; every call answers at once (a write waits at most a
// short bounded time for the sound server's answer).
class AudioDevices {
public:
    virtual ~AudioDevices() = default;
    // nullopt when there is no default input device or it cannot be read.
    virtual std::optional<InputDeviceReading> defaultInput() = 0;
    // Sets the input mute of the default input device; false when that cannot be done.
    virtual bool setDefaultInputMute(bool muted) = 0;
    // The device list in the system's order; nullopt when it cannot be read.
    virtual std::optional<QList<AudioDevice>> devices() = 0;
};

} // namespace kestrum
