// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DBusAppInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace kestrum {

namespace {
const QString kObjectPath = QStringLiteral("/org/kestrum/Kestrum");
const QString kInterface = QStringLiteral("org.kestrum.Kestrum");
constexpr int kCallTimeoutMs = 2000;
} // namespace

DBusAppInstance::DBusAppInstance(QString serviceName)
    : m_service(std::move(serviceName))
{
}

DBusAppInstance::~DBusAppInstance()
{
    if (m_registered) {
        auto bus = QDBusConnection::sessionBus();
        bus.unregisterObject(kObjectPath);
        bus.unregisterService(m_service);
    }
}

AppInstance::Claim DBusAppInstance::claim()
{
    if (m_registered)
        return Claim::primary;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return Claim::unavailable;
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return Claim::unavailable;
    const auto reply = bus.interface()->registerService(
        m_service, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = true;
        return Claim::primary;
    }
    bus.unregisterObject(kObjectPath);
    // An error reply (a bus policy refusing the name, say) tells nothing about another
    // instance; quitting then would leave no instance running at all.
    if (!reply.isValid())
        return Claim::unavailable;
    auto call = QDBusMessage::createMethodCall(m_service, kObjectPath, kInterface, QStringLiteral("Activate"));
    call.setAutoStartService(false);
    bus.call(call, QDBus::Block, kCallTimeoutMs);
    // The holder is running whether or not it answered in time.
    return Claim::activatedOther;
}

void DBusAppInstance::Activate()
{
    if (m_handler)
        m_handler();
}

} // namespace kestrum
