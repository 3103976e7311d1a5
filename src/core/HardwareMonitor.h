// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioDevices.h"
#include "platform/Cameras.h"
#include "platform/PowerSources.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

// The hardware readings of the heartbeat: battery, camera, microphone and the Bluetooth audio
// devices. Every value a reading obtains is assigned, also when it did not change; what the last
// reading saw is remembered, so that only changes are announced.
class HardwareMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 battery READ battery WRITE setBattery NOTIFY batteryChanged)
    Q_PROPERTY(bool hasBattery READ hasBattery WRITE setHasBattery NOTIFY hasBatteryChanged)
    Q_PROPERTY(bool charging READ charging WRITE setCharging NOTIFY chargingChanged)
    Q_PROPERTY(bool microphone READ microphone WRITE setMicrophone NOTIFY microphoneChanged)
    Q_PROPERTY(bool micMuted READ micMuted WRITE setMicMuted NOTIFY micMutedChanged)
    Q_PROPERTY(bool micAvailable READ micAvailable WRITE setMicAvailable NOTIFY micAvailableChanged)
    Q_PROPERTY(bool camera READ camera WRITE setCamera NOTIFY cameraChanged)
    Q_PROPERTY(QStringList devices READ devices WRITE setDevices NOTIFY devicesChanged)

public:
    HardwareMonitor(PowerSources& power, Cameras& cameras, AudioDevices& audio);

    // One reading of everything. announceDevices: devices that were not there last time get a
    // notice; the first reading after launch only learns what is connected.
    void read(bool announceDevices);
    // Sets the hardware mute of the default microphone; false when the device has none.
    bool setMicrophoneMuted(bool muted);

    // The battery's charge in percent, while hasBattery.
    qint64 battery() const { return m_battery; }
    void setBattery(qint64 value);
    bool hasBattery() const { return m_hasBattery; }
    void setHasBattery(bool value);
    bool charging() const { return m_charging; }
    void setCharging(bool value);
    // The default microphone is in use somewhere.
    bool microphone() const { return m_microphone; }
    void setMicrophone(bool value);
    bool micMuted() const { return m_micMuted; }
    void setMicMuted(bool value);
    // The default microphone has a hardware mute.
    bool micAvailable() const { return m_micAvailable; }
    void setMicAvailable(bool value);
    // A camera is in use by another application.
    bool camera() const { return m_camera; }
    void setCamera(bool value);
    // The connected Bluetooth audio devices by name, in the system's order.
    const QStringList& devices() const { return m_devices; }
    void setDevices(const QStringList& value);

Q_SIGNALS:
    void batteryChanged();
    void hasBatteryChanged();
    void chargingChanged();
    void microphoneChanged();
    void micMutedChanged();
    void micAvailableChanged();
    void cameraChanged();
    void devicesChanged();
    // A change worth a notice: the power source, a low battery, a device that connected.
    void notice(const QString& title, const QString& detail);

private:
    void readPowerSources();
    void readCamera();
    void readMicrophone();
    void readBluetoothDevices(bool announce);

    PowerSources& m_power;
    Cameras& m_cameras;
    AudioDevices& m_audio;
    std::optional<bool> m_previousPower;
    bool m_lowBatteryNotified = false;
    QSet<QString> m_lastDevices;
    qint64 m_battery = 0;
    bool m_hasBattery = false;
    bool m_charging = false;
    bool m_microphone = false;
    bool m_micMuted = false;
    bool m_micAvailable = false;
    bool m_camera = false;
    QStringList m_devices;
};

} // namespace kestrum
