// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioDevices.h"

#include <QList>

namespace kestrum {

// A sound system whose readings and failures a test scripts. By default there is no default
// input device and the device list cannot be read.
class SimAudioDevices final : public AudioDevices {
public:
    std::optional<InputDeviceReading> defaultInput() override { return input; }
    bool setDefaultInputMute(bool muted) override
    {
        writes.append(muted);
        if (!input || !muteWritable)
            return false;
        input->muted = muted;
        return true;
    }
    std::optional<QList<AudioDevice>> devices() override { return list; }

    static AudioDevice bluetooth(const QString& name) { return {AudioTransport::bluetooth, name}; }

    std::optional<InputDeviceReading> input;
    // Whether a write of the input mute reaches the device.
    bool muteWritable = true;
    std::optional<QList<AudioDevice>> list;
    // Every mute value asked for, in order.
    QList<bool> writes;
};

} // namespace kestrum
