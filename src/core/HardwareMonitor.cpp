// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HardwareMonitor.h"

#include <QMetaType>

#include <limits>

namespace kestrum {

namespace {

// The platform's whole numbers; a double, a text or nothing is no integer.
std::optional<qint64> integerValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// current × 100 / max with the remainder dropped; max is at least 1. Huge capacities that would
// overflow are divided first.
qint64 percent(qint64 current, qint64 max)
{
    qint64 scaled = 0;
    if (!__builtin_mul_overflow(current, qint64(100), &scaled))
        return scaled / max;
    return current / max * 100 + (current % max) / std::max<qint64>(1, max / 100);
}

bool isBluetooth(AudioTransport transport)
{
    return transport == AudioTransport::bluetooth || transport == AudioTransport::bluetoothLowEnergy;
}

} // namespace

HardwareMonitor::HardwareMonitor(PowerSources& power, Cameras& cameras, AudioDevices& audio)
    : m_power(power)
    , m_cameras(cameras)
    , m_audio(audio)
{
}

void HardwareMonitor::read(bool announceDevices)
{
    readPowerSources();
    readCamera();
    readMicrophone();
    readBluetoothDevices(announceDevices);
}

bool HardwareMonitor::setMicrophoneMuted(bool muted)
{
    return m_audio.setDefaultInputMute(muted);
}

void HardwareMonitor::readPowerSources()
{
    const std::optional<QList<QVariantMap>> list = m_power.sources();
    if (!list)
        return;
    for (const QVariantMap& description : *list) {
        if (description.isEmpty())
            continue;
        const std::optional<qint64> current = integerValue(description.value(kPowerCurrentCapacity));
        const std::optional<qint64> max = integerValue(description.value(kPowerMaxCapacity));
        if (!current || !max || *max < 1)
            continue;
        setHasBattery(true);
        setBattery(percent(*current, *max));
        const QVariant state = description.value(kPowerSourceState);
        setCharging(state.metaType() == QMetaType::fromType<QString>() && state.toString() == kPowerStateAC);

        const bool charging = m_charging;
        const qint64 battery = m_battery;
        if (m_previousPower && *m_previousPower != charging)
            Q_EMIT notice(charging ? QStringLiteral("Ladegerät verbunden") : QStringLiteral("Akkubetrieb"),
                QStringLiteral("MacBook bei ") + QString::number(battery) + QStringLiteral(" %."));
        if (battery <= 20 && !charging && !m_lowBatteryNotified) {
            Q_EMIT notice(QStringLiteral("Akku wird knapp"),
                QStringLiteral("Noch ") + QString::number(battery)
                    + QStringLiteral(" % – bald ein Ladegerät anschließen."));
            m_lowBatteryNotified = true;
        }
        if (battery > 25 || charging)
            m_lowBatteryNotified = false;
        m_previousPower = charging;
    }
}

void HardwareMonitor::readCamera()
{
    bool inUse = false;
    for (const VideoDevice& device : m_cameras.videoDevices())
        if (device.inUseByAnotherApplication) {
            inUse = true;
            break;
        }
    setCamera(inUse);
}

void HardwareMonitor::readMicrophone()
{
    const std::optional<InputDeviceReading> input = m_audio.defaultInput();
    setMicrophone(input && input->runningSomewhere.value_or(false));
    setMicMuted(input && input->muted.value_or(false));
    setMicAvailable(input && input->muteSettable.value_or(false));
}

void HardwareMonitor::readBluetoothDevices(bool announce)
{
    const std::optional<QList<AudioDevice>> list = m_audio.devices();
    if (!list || list->isEmpty())
        return;
    QStringList names;
    for (const AudioDevice& device : *list) {
        if (!device.transport || !isBluetooth(*device.transport))
            continue;
        if (!device.name || device.name->isEmpty())
            continue;
        names.append(*device.name);
    }
    setDevices(names);

    const QSet<QString> current(names.cbegin(), names.cend());
    if (announce) {
        // Announced in list order, each name once.
        QSet<QString> announced;
        for (const QString& name : names)
            if (!m_lastDevices.contains(name) && !announced.contains(name)) {
                announced.insert(name);
                Q_EMIT notice(QStringLiteral("Gerät verbunden"), name);
            }
    }
    m_lastDevices = current;
}

// Published fields: every assignment notifies.

void HardwareMonitor::setBattery(qint64 value)
{
    m_battery = value;
    Q_EMIT batteryChanged();
}

void HardwareMonitor::setHasBattery(bool value)
{
    m_hasBattery = value;
    Q_EMIT hasBatteryChanged();
}

void HardwareMonitor::setCharging(bool value)
{
    m_charging = value;
    Q_EMIT chargingChanged();
}

void HardwareMonitor::setMicrophone(bool value)
{
    m_microphone = value;
    Q_EMIT microphoneChanged();
}

void HardwareMonitor::setMicMuted(bool value)
{
    m_micMuted = value;
    Q_EMIT micMutedChanged();
}

void HardwareMonitor::setMicAvailable(bool value)
{
    m_micAvailable = value;
    Q_EMIT micAvailableChanged();
}

void HardwareMonitor::setCamera(bool value)
{
    m_camera = value;
    Q_EMIT cameraChanged();
}

void HardwareMonitor::setDevices(const QStringList& value)
{
    m_devices = value;
    Q_EMIT devicesChanged();
}

} // namespace kestrum
