// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Location.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>

#include <optional>

namespace kestrum {

// The location service is GeoClue on the system bus. Access is granted per request by the
// desktop's GeoClue agent, and there is no way to ask in advance: without the service location is
// restricted; with it the answer is not determined until a client is started. The first position
// then means "allowed while in use", a refused start means "denied".
class GeoClueLocation final : public QObject, public Location {
    Q_OBJECT

public:
    explicit GeoClueLocation(
        QDBusConnection bus = QDBusConnection::systemBus(), QString desktopId = QStringLiteral("org.kestrum.Kestrum"));
    ~GeoClueLocation() override;
    // Looks for the service once, on the first call, then answers from what it learnt.
    LocationAuthorization authorizationStatus() override;
    void setDelegate(LocationDelegate* delegate) override { m_delegate = delegate; }
    void setDesiredAccuracy(double metres) override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;
    void stopUpdatingLocation() override;

    static inline const QString kService = QStringLiteral("org.freedesktop.GeoClue2");

private Q_SLOTS:
    void locationUpdated(const QDBusObjectPath& previous, const QDBusObjectPath& current);

private:
    bool serviceAvailable();
    void startClient();
    void stopClient();
    void setStatus(LocationAuthorization status);
    // Runs `call` on the delegate on a later turn, unless a stop came in between.
    template <typename F> void post(F call);

    QDBusConnection m_bus;
    QString m_desktopId;
    std::optional<LocationAuthorization> m_status;
    LocationDelegate* m_delegate = nullptr;
    uint m_accuracyLevel = 4; // city
    QString m_client; // object path of the running client
    std::optional<LocationFix> m_lastFix; // of the running client
    bool m_starting = false;
    bool m_wantFix = false;
    quint64 m_generation = 0;
};

} // namespace kestrum
