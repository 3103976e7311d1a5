#pragma once

#include "platform/Location.h"

#include <QDBusConnection>

#include <optional>

namespace kestrum {

// The location service is GeoClue on the system bus. Access is granted per request by the
// desktop's GeoClue agent, so there is nothing to ask in advance: without the service location is
// restricted, with it the answer is not determined yet.
class GeoClueLocation final : public Location {
public:
    explicit GeoClueLocation(QDBusConnection bus = QDBusConnection::systemBus());
    // Looks for the service once, on the first call, then answers from what it found.
    LocationAuthorization authorizationStatus() override;

    static inline const QString kService = QStringLiteral("org.freedesktop.GeoClue2");

private:
    bool serviceAvailable();

    QDBusConnection m_bus;
    std::optional<LocationAuthorization> m_status;
};

} // namespace kestrum
