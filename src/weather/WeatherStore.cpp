#include "weather/WeatherStore.h"

#include <QPointer>
#include <QRandomGenerator>

namespace kestrum {

QDateTime WeatherStore::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

WeatherStore::WeatherStore(
    std::shared_ptr<Defaults> defaults, Location& location, Scheduler& scheduler, bool startServices, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_location(location)
{
    if (auto retryAfter = m_defaults->date(kWeatherRetryAfterKey))
        m_retryAfter = *retryAfter;
    m_automatic = m_defaults->boolValue(kWeatherAutomaticKey);
    if (auto data = m_defaults->data(kWeatherPlaceKey))
        m_place = WeatherPlace::decode(*data);

    if (!startServices)
        return;
    if (m_automatic || m_place) {
        scheduler.async([self = QPointer(this)] {
            if (self)
                self->refresh();
        });
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(int(QRandomGenerator::system()->bounded(kRefreshIntervalMinMs, kRefreshIntervalMaxMs + 1)));
    connect(m_timer, &QTimer::timeout, this, &WeatherStore::refresh);
    m_timer->start();
}

void WeatherStore::setStatus(const QString& status)
{
    m_status = status;
    Q_EMIT statusChanged();
}

void WeatherStore::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged();
}

void WeatherStore::refreshAuthorization()
{
    m_authorization = m_location.authorizationStatus();
    Q_EMIT authorizationChanged();
}

void WeatherStore::refresh()
{
    if (m_busy)
        return;
    if (!m_automatic)
        return; // Fetching the stored place's forecast arrives with the forecast client.
    refreshAuthorization();
    switch (m_authorization) {
    case LocationAuthorization::notDetermined:
        setStatus(kWeatherStatusConfirmLocation);
        break;
    case LocationAuthorization::restricted:
    case LocationAuthorization::denied:
        setStatus(kWeatherStatusLocationRefused);
        setBusy(false);
        break;
    case LocationAuthorization::authorizedAlways:
    case LocationAuthorization::authorizedWhenInUse:
        break; // Locating arrives with the location request.
    }
}

} // namespace kestrum
