// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/UPowerSources.h"
#include "platform/linux/DBusValues.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

namespace kestrum {

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kCallTimeoutMs = 3000;
// After a call that timed out (UPower still starting, or hung), the next try.
constexpr int kRetryMs = 30000;

// UPower's device types and states.
constexpr uint kTypeBattery = 2;
constexpr uint kTypeUps = 3;
constexpr uint kStateCharging = 1;
constexpr uint kStateFullyCharged = 4;
constexpr uint kStatePendingCharge = 5;

QVariant unwrap(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

QVariantMap propertyMap(const QVariant& value)
{
    QVariantMap map = dbus::dictionaryOf(value);
    for (auto it = map.begin(); it != map.end(); ++it)
        it.value() = unwrap(it.value());
    return map;
}

// The first argument of a signal carrying an object path.
QString objectPath(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    if (args.isEmpty())
        return {};
    return args.first().value<QDBusObjectPath>().path();
}

bool timedOut(const QDBusError& error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout
        || error.type() == QDBusError::TimedOut;
}

} // namespace

UPowerSources::UPowerSources(QDBusConnection bus, QString sysRoot, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_sysfs(std::move(sysRoot))
{
    if (!m_bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &UPowerSources::onOwnerChanged);
    // Slots taking the message: a slot with a QDBusObjectPath parameter is refused until that type
    // has been registered by name.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("DeviceAdded"), this, SLOT(onDeviceAdded(QDBusMessage)));
    m_bus.connect(
        kService, kPath, kInterface, QStringLiteral("DeviceRemoved"), this, SLOT(onDeviceRemoved(QDBusMessage)));
    // Every object of the service: the daemon's OnBattery and each device's properties.
    m_bus.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QDBusMessage)));
    reload();
}

UPowerSources::~UPowerSources() = default;

std::optional<QList<QVariantMap>> UPowerSources::sources()
{
    if (!m_ready)
        return m_sysfs.sources();
    QList<QVariantMap> out;
    for (const QString& path : std::as_const(m_order)) {
        const auto it = m_devices.find(path);
        if (it == m_devices.end() || !it->second.known)
            continue;
        QVariantMap d = description(it->second);
        if (!d.isEmpty())
            out.append(std::move(d));
    }
    return out;
}

QVariantMap UPowerSources::description(const Device& device) const
{
    const QVariantMap& p = device.properties;
    const uint type = p.value(QStringLiteral("Type")).toUInt();
    if (type != kTypeBattery && type != kTypeUps)
        return {};
    // A peripheral's battery (UPower gives those other types, but some report "battery").
    if (p.contains(QStringLiteral("PowerSupply")) && !p.value(QStringLiteral("PowerSupply")).toBool())
        return {};
    if (p.contains(QStringLiteral("IsPresent")) && !p.value(QStringLiteral("IsPresent")).toBool())
        return {};
    bool ok = false;
    const double percentage = p.value(QStringLiteral("Percentage")).toDouble(&ok);
    if (!ok)
        return {};
    bool ac = false;
    if (m_onBattery) {
        ac = !*m_onBattery;
    } else {
        const uint state = p.value(QStringLiteral("State")).toUInt();
        ac = state == kStateCharging || state == kStateFullyCharged || state == kStatePendingCharge;
    }
    return {{kPowerCurrentCapacity, qint64(qRound64(percentage))}, {kPowerMaxCapacity, qint64(100)},
        {kPowerSourceState, ac ? kPowerStateAC : kPowerStateBattery}};
}

void UPowerSources::forget()
{
    ++m_generation;
    m_pending = 0;
    m_ready = false;
    m_enumerated = false;
    m_order.clear();
    m_devices.clear();
    m_onBattery.reset();
}

void UPowerSources::reload()
{
    forget();
    const quint64 generation = m_generation;
    ++m_pending;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("EnumerateDevices"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QList<QDBusObjectPath>> reply = *watcher;
        if (reply.isError()) {
            if (timedOut(reply.error()))
                QTimer::singleShot(kRetryMs, this, [this, generation] {
                    if (generation == m_generation)
                        reload();
                });
            return;
        }
        m_enumerated = true;
        for (const QDBusObjectPath& object : reply.value()) {
            const QString path = object.path();
            if (m_devices.count(path))
                continue;
            m_order.append(path);
            m_devices[path];
            fetchDevice(path);
        }
        fetchOnBattery();
        answered();
    });
}

void UPowerSources::fetchDevice(const QString& path)
{
    const quint64 generation = m_generation;
    ++m_pending;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("GetAll"));
    call << kDeviceInterface;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation, path] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QVariantMap> reply = *watcher;
        const auto it = m_devices.find(path);
        if (!reply.isError() && it != m_devices.end()) {
            it->second.properties = propertyMap(QVariant(reply.value()));
            it->second.known = true;
        }
        answered();
    });
}

void UPowerSources::fetchOnBattery()
{
    const quint64 generation = m_generation;
    ++m_pending;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    call << kInterface << QStringLiteral("OnBattery");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError())
            m_onBattery = reply.value().variant().toBool();
        answered();
    });
}

void UPowerSources::answered()
{
    m_pending = std::max(0, m_pending - 1);
    if (m_pending == 0 && m_enumerated)
        m_ready = true;
    Q_EMIT changed();
}

void UPowerSources::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2)
        return;
    const QString interface = args.at(0).toString();
    const QVariantMap values = propertyMap(args.at(1));
    const QStringList invalidated = args.size() > 2 ? args.at(2).toStringList() : QStringList();
    const QString path = message.path();
    if (path == kPath && interface == kInterface) {
        const QString key = QStringLiteral("OnBattery");
        if (values.contains(key))
            m_onBattery = values.value(key).toBool();
        if (invalidated.contains(key))
            fetchOnBattery();
    } else if (interface == kDeviceInterface) {
        const auto it = m_devices.find(path);
        if (it == m_devices.end())
            return;
        for (auto v = values.cbegin(); v != values.cend(); ++v)
            it->second.properties.insert(v.key(), v.value());
        if (!invalidated.isEmpty())
            fetchDevice(path);
    } else {
        return;
    }
    Q_EMIT changed();
}

void UPowerSources::onDeviceAdded(const QDBusMessage& message)
{
    const QString path = objectPath(message);
    if (path.isEmpty() || m_devices.count(path))
        return;
    m_order.append(path);
    m_devices[path];
    fetchDevice(path);
}

void UPowerSources::onDeviceRemoved(const QDBusMessage& message)
{
    const QString path = objectPath(message);
    m_order.removeAll(path);
    m_devices.erase(path);
    Q_EMIT changed();
}

void UPowerSources::onOwnerChanged(const QString&, const QString&, const QString& newOwner)
{
    if (newOwner.isEmpty()) {
        // Gone: the kernel's supplies answer until it is back.
        forget();
        Q_EMIT changed();
        return;
    }
    reload();
}

} // namespace kestrum
