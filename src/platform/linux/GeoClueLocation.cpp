// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/GeoClueLocation.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPointer>

namespace kestrum {

namespace {

const QString kManagerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
const QString kManager = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString kClient = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString kLocation = QStringLiteral("org.freedesktop.GeoClue2.Location");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

GeoClueLocation::GeoClueLocation(QDBusConnection bus, QString desktopId)
    : m_bus(std::move(bus))
    , m_desktopId(std::move(desktopId))
{
}

GeoClueLocation::~GeoClueLocation()
{
    stopClient();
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

void GeoClueLocation::setDesiredAccuracy(double metres)
{
    // GeoClue's levels: city (4) is a few kilometres, neighbourhood (5) about one, street (6) less.
    m_accuracyLevel = metres >= 3000.0 ? 4 : metres >= 500.0 ? 5 : 6;
}

template <typename F> void GeoClueLocation::post(F call)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, call] {
            if (generation == m_generation && m_delegate)
                call(*m_delegate);
        },
        Qt::QueuedConnection);
}

void GeoClueLocation::setStatus(LocationAuthorization status)
{
    if (m_status == status)
        return;
    m_status = status;
    post([](LocationDelegate& d) { d.locationAuthorizationChanged(); });
}

void GeoClueLocation::requestWhenInUseAuthorization()
{
    if (authorizationStatus() == LocationAuthorization::notDetermined)
        startClient();
}

void GeoClueLocation::requestLocation()
{
    const LocationAuthorization status = authorizationStatus();
    if (status == LocationAuthorization::restricted || status == LocationAuthorization::denied) {
        post([](LocationDelegate& d) { d.locationFailed(); });
        return;
    }
    // GeoClue reports a position only when it changes: a running client answers from its last.
    if (!m_client.isEmpty() && m_lastFix) {
        post([fix = *m_lastFix](LocationDelegate& d) { d.locationsUpdated({fix}); });
        return;
    }
    m_wantFix = true;
    startClient();
}

void GeoClueLocation::stopUpdatingLocation()
{
    m_wantFix = false;
    ++m_generation;
    stopClient();
}

void GeoClueLocation::stopClient()
{
    if (m_client.isEmpty())
        return;
    m_bus.disconnect(kService, m_client, kClient, QStringLiteral("LocationUpdated"), this,
        SLOT(locationUpdated(QDBusObjectPath, QDBusObjectPath)));
    m_bus.asyncCall(QDBusMessage::createMethodCall(kService, m_client, kClient, QStringLiteral("Stop")));
    m_client.clear();
    m_lastFix.reset();
}

void GeoClueLocation::startClient()
{
    if (m_starting || !m_client.isEmpty())
        return;
    m_starting = true;
    const quint64 generation = m_generation;
    const auto fail = [this, generation](bool denied) {
        m_starting = false;
        if (denied)
            setStatus(LocationAuthorization::denied);
        if (m_wantFix && generation == m_generation) {
            m_wantFix = false;
            post([](LocationDelegate& d) { d.locationFailed(); });
        }
    };
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(QDBusMessage::createMethodCall(kService, kManagerPath, kManager, QStringLiteral("GetClient"))),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, fail](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            fail(reply.error().name().contains(QLatin1String("AccessDenied")));
            return;
        }
        const QString path = reply.value().path();
        const auto set = [&](const QString& name, const QVariant& value) {
            QDBusMessage m = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Set"));
            m << kClient << name << QVariant::fromValue(QDBusVariant(value));
            m_bus.asyncCall(m);
        };
        set(QStringLiteral("DesktopId"), m_desktopId);
        set(QStringLiteral("RequestedAccuracyLevel"), m_accuracyLevel);
        m_bus.connect(kService, path, kClient, QStringLiteral("LocationUpdated"), this,
            SLOT(locationUpdated(QDBusObjectPath, QDBusObjectPath)));
        m_client = path;
        auto* start = new QDBusPendingCallWatcher(
            m_bus.asyncCall(QDBusMessage::createMethodCall(kService, path, kClient, QStringLiteral("Start"))), this);
        connect(start, &QDBusPendingCallWatcher::finished, this, [this, fail, path](QDBusPendingCallWatcher* s) {
            s->deleteLater();
            m_starting = false;
            if (s->isError()) {
                if (m_client == path) {
                    m_bus.disconnect(kService, path, kClient, QStringLiteral("LocationUpdated"), this,
                        SLOT(locationUpdated(QDBusObjectPath, QDBusObjectPath)));
                    m_client.clear();
                }
                fail(s->error().name().contains(QLatin1String("AccessDenied")));
            }
        });
    });
}

void GeoClueLocation::locationUpdated(const QDBusObjectPath& /*previous*/, const QDBusObjectPath& current)
{
    QDBusMessage m = QDBusMessage::createMethodCall(kService, current.path(), kProperties, QStringLiteral("GetAll"));
    m << kLocation;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(m), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *w;
        if (reply.isError())
            return;
        const QVariantMap values = reply.value();
        LocationFix fix;
        bool okLat = false, okLon = false, okAcc = false;
        fix.latitude = values.value(QStringLiteral("Latitude")).toDouble(&okLat);
        fix.longitude = values.value(QStringLiteral("Longitude")).toDouble(&okLon);
        const double accuracy = values.value(QStringLiteral("Accuracy")).toDouble(&okAcc);
        fix.horizontalAccuracy = okLat && okLon ? (okAcc && accuracy >= 0.0 ? accuracy : 0.0) : -1.0;
        if (m_client.isEmpty())
            return; // stopped meanwhile
        m_lastFix = fix;
        setStatus(LocationAuthorization::authorizedWhenInUse);
        if (!m_wantFix)
            return;
        m_wantFix = false;
        post([fix](LocationDelegate& d) { d.locationsUpdated({fix}); });
    });
}

} // namespace kestrum
