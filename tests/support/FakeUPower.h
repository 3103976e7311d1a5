// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/UPowerSources.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>

namespace kestrum::test {

// A small stand-in for the UPower daemon on the private session bus, on a connection of its own.
// Replies may come from the bus thread, so its state is locked.
class FakeUPower final : public QDBusVirtualObject {
public:
    // address: the bus to serve on; empty for the session bus.
    explicit FakeUPower(const QString& address = {})
        : m_bus(address.isEmpty()
                ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-upower"))
                : QDBusConnection::connectToBus(address, QStringLiteral("fake-upower")))
    {
    }
    ~FakeUPower() override
    {
        stop();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-upower"));
    }

    static QVariantMap battery(double percentage, uint state, uint type = 2, bool present = true)
    {
        return {{QStringLiteral("Type"), type}, {QStringLiteral("IsPresent"), present},
            {QStringLiteral("Percentage"), percentage}, {QStringLiteral("State"), state},
            {QStringLiteral("PowerSupply"), type == 2 || type == 3}};
    }

    bool start()
    {
        return m_bus.registerVirtualObject(UPowerSources::kPath, this, QDBusConnection::SubPath)
            && m_bus.registerService(UPowerSources::kService);
    }
    void stop()
    {
        m_bus.unregisterService(UPowerSources::kService);
        m_bus.unregisterObject(UPowerSources::kPath, QDBusConnection::UnregisterTree);
    }

    // Before start: the devices and the daemon's state the first answers show.
    void setDevice(const QString& path, const QVariantMap& properties)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_devices.contains(path))
            m_order.append(path);
        m_devices[path] = properties;
    }
    void setOnBattery(bool value)
    {
        QMutexLocker lock(&m_mutex);
        m_onBattery = value;
    }

    // While running: changes with their signals.
    void changeDevice(const QString& path, const QVariantMap& changed)
    {
        {
            QMutexLocker lock(&m_mutex);
            for (auto it = changed.cbegin(); it != changed.cend(); ++it)
                m_devices[path][it.key()] = it.value();
        }
        propertiesChanged(path, UPowerSources::kDeviceInterface, changed);
    }
    // A PropertiesChanged signal with any arguments, as a faulty or hostile daemon may send it.
    void sendPropertiesChanged(const QString& path, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, properties(), QStringLiteral("PropertiesChanged"));
        signal.setArguments(arguments);
        m_bus.send(signal);
    }
    void changeOnBattery(bool value)
    {
        setOnBattery(value);
        propertiesChanged(UPowerSources::kPath, UPowerSources::kInterface, {{QStringLiteral("OnBattery"), value}});
    }
    void addDevice(const QString& path, const QVariantMap& properties)
    {
        setDevice(path, properties);
        emitDeviceSignal(QStringLiteral("DeviceAdded"), path);
    }
    void removeDevice(const QString& path)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_devices.remove(path);
            m_order.removeAll(path);
        }
        emitDeviceSignal(QStringLiteral("DeviceRemoved"), path);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        QMutexLocker lock(&m_mutex);
        const QList<QVariant> args = message.arguments();
        if (message.interface() == UPowerSources::kInterface
            && message.member() == QStringLiteral("EnumerateDevices")) {
            QList<QDBusObjectPath> paths;
            for (const QString& p : std::as_const(m_order))
                paths.append(QDBusObjectPath(p));
            return connection.send(message.createReply(QVariant::fromValue(paths)));
        }
        if (message.interface() != properties() || args.isEmpty())
            return false;
        QVariantMap all;
        if (message.path() == UPowerSources::kPath && args.at(0).toString() == UPowerSources::kInterface)
            all = {{QStringLiteral("OnBattery"), m_onBattery}};
        else if (m_devices.contains(message.path()) && args.at(0).toString() == UPowerSources::kDeviceInterface)
            all = m_devices.value(message.path());
        else
            return connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
        if (message.member() == QStringLiteral("GetAll"))
            return connection.send(message.createReply(all));
        if (message.member() == QStringLiteral("Get") && args.size() > 1 && all.contains(args.at(1).toString()))
            return connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(all.value(args.at(1).toString())))));
        return connection.send(message.createErrorReply(QDBusError::UnknownProperty, QString()));
    }

private:
    static QString properties() { return QStringLiteral("org.freedesktop.DBus.Properties"); }
    void propertiesChanged(const QString& path, const QString& interface, const QVariantMap& changed)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, properties(), QStringLiteral("PropertiesChanged"));
        signal << interface << changed << QStringList();
        m_bus.send(signal);
    }
    void emitDeviceSignal(const QString& name, const QString& path)
    {
        QDBusMessage signal = QDBusMessage::createSignal(UPowerSources::kPath, UPowerSources::kInterface, name);
        signal << QVariant::fromValue(QDBusObjectPath(path));
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    QMutex m_mutex;
    QStringList m_order;
    QMap<QString, QVariantMap> m_devices;
    bool m_onBattery = false;
};

} // namespace kestrum::test
