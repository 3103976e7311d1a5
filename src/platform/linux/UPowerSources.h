// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PowerSources.h"
#include "platform/linux/SysfsPowerSources.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <map>

class QDBusServiceWatcher;

namespace kestrum {

// The power sources as UPower knows them: its batteries and UPS units, each with its charge in
// percent, reporting "AC Power" while the machine is not on battery. The devices and their
// properties are kept in a cache that UPower's change signals keep current, so a reading never
// waits for the bus. While UPower is absent (or has not answered yet) the kernel's power supplies
// under sysRoot answer instead.
class UPowerSources final : public QObject, public PowerSources {
    Q_OBJECT
public:
    explicit UPowerSources(QDBusConnection bus = QDBusConnection::systemBus(),
        QString sysRoot = QStringLiteral("/sys/class/power_supply"), QObject* parent = nullptr);
    ~UPowerSources() override;
    std::optional<QList<QVariantMap>> sources() override;

    // UPower's devices are known and answer the readings.
    bool usingService() const { return m_ready; }

    static inline const QString kService = QStringLiteral("org.freedesktop.UPower");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/UPower");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.UPower");
    static inline const QString kDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");

Q_SIGNALS:
    // The cache took in an answer or a change.
    void changed();

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage& message);
    void onDeviceAdded(const QDBusMessage& message);
    void onDeviceRemoved(const QDBusMessage& message);
    void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);

private:
    struct Device {
        QVariantMap properties;
        bool known = false;
    };
    void forget();
    void reload();
    void fetchDevice(const QString& path);
    void fetchOnBattery();
    void answered();
    QVariantMap description(const Device& device) const;

    QDBusConnection m_bus;
    SysfsPowerSources m_sysfs;
    QDBusServiceWatcher* m_watcher = nullptr;
    // Bumped whenever the cache is thrown away; older answers are dropped.
    quint64 m_generation = 0;
    int m_pending = 0;
    bool m_enumerated = false;
    bool m_ready = false;
    QStringList m_order;
    std::map<QString, Device> m_devices;
    std::optional<bool> m_onBattery;
};

} // namespace kestrum
