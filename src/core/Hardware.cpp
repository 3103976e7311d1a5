#include "core/Model.h"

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

void readPowerSources(Model& model, PowerSources& power)
{
    const std::optional<QList<QVariantMap>> list = power.sources();
    if (!list)
        return;
    for (const QVariantMap& description : *list) {
        if (description.isEmpty())
            continue;
        const std::optional<qint64> current = integerValue(description.value(kPowerCurrentCapacity));
        const std::optional<qint64> max = integerValue(description.value(kPowerMaxCapacity));
        if (!current || !max || *max < 1)
            continue;
        model.setHasBattery(true);
        model.setBattery(percent(*current, *max));
        const QVariant state = description.value(kPowerSourceState);
        model.setCharging(state.metaType() == QMetaType::fromType<QString>() && state.toString() == kPowerStateAC);

        const bool charging = model.charging();
        const qint64 battery = model.battery();
        if (model.previousPower && *model.previousPower != charging)
            model.addNotice(charging ? QStringLiteral("Ladegerät verbunden") : QStringLiteral("Akkubetrieb"),
                QStringLiteral("MacBook bei ") + QString::number(battery) + QStringLiteral(" %."));
        if (battery <= 20 && !charging && !model.lowBatteryNotified) {
            model.addNotice(QStringLiteral("Akku wird knapp"),
                QStringLiteral("Noch ") + QString::number(battery)
                    + QStringLiteral(" % – bald ein Ladegerät anschließen."));
            model.lowBatteryNotified = true;
        }
        if (battery > 25 || charging)
            model.lowBatteryNotified = false;
        model.previousPower = charging;
    }
}

void readCamera(Model& model, Cameras& cameras)
{
    bool inUse = false;
    for (const VideoDevice& device : cameras.videoDevices())
        if (device.inUseByAnotherApplication) {
            inUse = true;
            break;
        }
    model.setCamera(inUse);
}

void readMicrophone(Model& model, AudioDevices& audio)
{
    const std::optional<InputDeviceReading> input = audio.defaultInput();
    model.setMicrophone(input && input->runningSomewhere.value_or(false));
    model.setMicMuted(input && input->muted.value_or(false));
    model.setMicAvailable(input && input->muteSettable.value_or(false));
}

void readBluetoothDevices(Model& model, AudioDevices& audio)
{
    const std::optional<QList<AudioDevice>> list = audio.devices();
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
    model.setDevices(names);

    const QSet<QString> current(names.cbegin(), names.cend());
    if (model.ticks > 0) {
        // Announced in list order, each name once.
        QSet<QString> announced;
        for (const QString& name : names)
            if (!model.lastDevices.contains(name) && !announced.contains(name)) {
                announced.insert(name);
                model.addNotice(QStringLiteral("Gerät verbunden"), name);
            }
    }
    model.lastDevices = current;
}

} // namespace

void Model::refreshHardware()
{
    readPowerSources(*this, m_platform.power);
    readCamera(*this, m_platform.cameras);
    readMicrophone(*this, m_platform.audio);
    readBluetoothDevices(*this, m_platform.audio);
}

void Model::toggleMute()
{
    // micMuted only ever shows what the device reports back.
    if (!m_platform.audio.setDefaultInputMute(!m_micMuted))
        setMessage(QStringLiteral("Dieses Mikrofon unterstützt keine Hardware-Stummschaltung."));
    refreshHardware();
}

} // namespace kestrum
