#include "platform/linux/GeoClueLocation.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace kestrum {

GeoClueLocation::GeoClueLocation(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

bool GeoClueLocation::serviceAvailable()
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    const QDBusReply<bool> running = m_bus.interface()->isServiceRegistered(kService);
    if (running.isValid() && running.value())
        return true;
    // The service is normally started on demand by the bus.
    const QDBusReply<QStringList> activatable = m_bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

LocationAuthorization GeoClueLocation::authorizationStatus()
{
    if (!m_status)
        m_status = serviceAvailable() ? LocationAuthorization::notDetermined : LocationAuthorization::restricted;
    return *m_status;
}

} // namespace kestrum
