// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioDevices.h"
#include "platform/Cameras.h"
#include "platform/PowerSources.h"

#include <QSet>
#include <QString>

#include <optional>

namespace kestrum {

class Model;

// The hardware readings of the heartbeat: battery, camera, microphone and the Bluetooth audio
// devices. It writes what it reads into the model and remembers what the last reading saw, so that
// only changes are announced.
class HardwareMonitor {
public:
    HardwareMonitor(Model& model, PowerSources& power, Cameras& cameras, AudioDevices& audio);

    // One reading of everything. announceDevices: devices that were not there last time get a
    // notice; the first reading after launch only learns what is connected.
    void read(bool announceDevices);
    // Sets the hardware mute of the default microphone; false when the device has none.
    bool setMicrophoneMuted(bool muted);

private:
    void readPowerSources();
    void readCamera();
    void readMicrophone();
    void readBluetoothDevices(bool announce);

    Model& m_model;
    PowerSources& m_power;
    Cameras& m_cameras;
    AudioDevices& m_audio;
    std::optional<bool> m_previousPower;
    bool m_lowBatteryNotified = false;
    QSet<QString> m_lastDevices;
};

} // namespace kestrum
