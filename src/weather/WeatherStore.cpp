// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/WeatherStore.h"

#include <QLocale>
#include <QPointer>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <cmath>
#include <cstdio>

namespace kestrum {

namespace {

int graphemes(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString shortTime(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace

QDateTime WeatherStore::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

double WeatherStore::roundCoordinate(double degrees)
{
    return std::round(degrees * 100.0) / 100.0;
}

WeatherStore::WeatherStore(
    std::shared_ptr<Defaults> defaults, const Platform& platform, bool startServices, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_location(platform.location)
    , m_geocoder(platform.geocoder)
    , m_http(platform.http)
    , m_clock(platform.clock)
    , m_scheduler(platform.scheduler)
    , m_service(WeatherService::fromEnvironment())
{
    if (auto data = m_defaults->data(kWeatherCacheKey))
        m_cache = WeatherCache::decode(*data);
    if (auto retryAfter = m_defaults->date(kWeatherRetryAfterKey)) {
        // A back-off stored beyond the longest one this program asks for ends at that limit.
        m_retryAfter = std::min(*retryAfter, m_clock.now().toUTC().addSecs(WeatherHTTP::kLongestBackOffSeconds));
    }
    m_automatic = m_defaults->boolValue(kWeatherAutomaticKey);
    if (auto data = m_defaults->data(kWeatherPlaceKey))
        m_place = WeatherPlace::decode(*data);

    if (!startServices)
        return;
    if (m_automatic || m_place) {
        m_scheduler.async([self = QPointer(this)] {
            if (self)
                self->refresh();
        });
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(int(QRandomGenerator::system()->bounded(kRefreshIntervalMinMs, kRefreshIntervalMaxMs + 1)));
    connect(m_timer, &QTimer::timeout, this, &WeatherStore::refresh);
    m_timer->start();
}

WeatherStore::~WeatherStore()
{
    if (m_manager)
        m_location.setDelegate(nullptr);
    cancelTask();
    if (m_locationTimeout)
        m_locationTimeout->cancel();
    if (m_reverse)
        m_reverse->cancel();
    if (m_search)
        m_search->cancel();
}

QString WeatherStore::temperature() const
{
    if (!m_current)
        return QStringLiteral("–°");
    // As printf rounds (QString::asprintf formats numbers its own way): -0.4 gives "-0".
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", m_current->temperature_2m);
    return QString::fromLatin1(text) + QStringLiteral("°");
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

void WeatherStore::setSearching(bool searching)
{
    m_searching = searching;
    Q_EMIT searchingChanged();
}

void WeatherStore::setResults(QList<WeatherPlace> results)
{
    m_results = std::move(results);
    Q_EMIT resultsChanged();
}

void WeatherStore::setAutomatic(bool automatic)
{
    m_automatic = automatic;
    m_defaults->setBool(kWeatherAutomaticKey, automatic);
    Q_EMIT automaticChanged();
}

void WeatherStore::setPlace(std::optional<WeatherPlace> place)
{
    m_place = std::move(place);
    Q_EMIT placeChanged();
}

void WeatherStore::setCurrent(std::optional<WeatherResponse::Current> current)
{
    m_current = current;
    Q_EMIT currentChanged();
}

void WeatherStore::setUpdatedAt(std::optional<QDateTime> updatedAt)
{
    m_updatedAt = std::move(updatedAt);
    Q_EMIT updatedAtChanged();
}

void WeatherStore::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void WeatherStore::useCurrentLocation(const std::function<void()>& bringToFront)
{
    setAutomatic(true);
    if (bringToFront)
        bringToFront();
    refresh();
}

void WeatherStore::refreshAuthorization()
{
    if (!m_manager) {
        m_manager = true;
        m_location.setDesiredAccuracy(1000.0);
        m_location.setDelegate(this);
    }
    m_authorization = m_location.authorizationStatus();
    Q_EMIT authorizationChanged();
}

void WeatherStore::refresh()
{
    if (m_busy)
        return;
    if (m_automatic) {
        refreshAuthorization();
        switch (m_authorization) {
        case LocationAuthorization::authorizedAlways:
        case LocationAuthorization::authorizedWhenInUse:
            locate();
            break;
        case LocationAuthorization::notDetermined:
            setStatus(kWeatherStatusConfirmLocation);
            m_location.requestWhenInUseAuthorization();
            break;
        case LocationAuthorization::restricted:
        case LocationAuthorization::denied:
            setStatus(kWeatherStatusLocationRefused);
            setBusy(false);
            break;
        }
        return;
    }
    if (m_place)
        fetchWeather(*m_place);
}

void WeatherStore::show(const WeatherCache& cache)
{
    setCurrent(cache.current(m_clock.now()));
    setUpdatedAt(cache.fetchedAt);
    setStatus(m_current ? WeatherCode::description(m_current->weather_code) + kWeatherStatusCurrentSuffix
                        : kWeatherStatusNoForecast);
}

void WeatherStore::save(const WeatherPlace& place)
{
    if (!m_place || m_place->latitude != place.latitude || m_place->longitude != place.longitude) {
        setCurrent(std::nullopt);
        setUpdatedAt(std::nullopt);
    }
    setPlace(place);
    if (auto data = place.encode())
        m_defaults->setData(kWeatherPlaceKey, *data);
}

void WeatherStore::cancelLocationTimeout()
{
    if (m_locationTimeout)
        m_locationTimeout->cancel();
    m_locationTimeout.reset();
}

void WeatherStore::stopLocating()
{
    if (m_manager)
        m_location.stopUpdatingLocation();
    if (m_reverse)
        m_reverse->cancel();
    m_reverse.reset();
}

void WeatherStore::cancelTask()
{
    if (m_task)
        m_task->cancel();
    m_task.reset();
}

void WeatherStore::disable()
{
    setAutomatic(false);
    m_defaults->remove(kWeatherPlaceKey);
    m_revision = QUuid::createUuid();
    m_searchRevision = QUuid::createUuid();
    cancelTask();
    if (m_search)
        m_search->cancel();
    m_search.reset();
    cancelLocationTimeout();
    stopLocating();
    m_cache.reset();
    m_defaults->remove(kWeatherCacheKey);
    setPlace(std::nullopt);
    setCurrent(std::nullopt);
    setUpdatedAt(std::nullopt);
    setResults({});
    setBusy(false);
    setSearching(false);
    setStatus(kWeatherStatusDisabled);
}

// Location

void WeatherStore::locate()
{
    if (!m_automatic || m_busy)
        return;
    setBusy(true);
    setStatus(kWeatherStatusLocating);
    const QUuid token = QUuid::createUuid();
    m_revision = token;
    cancelLocationTimeout();
    m_locationTimeout = m_scheduler.after(kLocationTimeoutSeconds, [self = QPointer(this), token] {
        if (!self || self->m_revision != token || !self->m_busy)
            return;
        self->m_revision = QUuid::createUuid();
        self->setBusy(false);
        self->stopLocating();
        self->setStatus(kWeatherStatusLocationTimeout);
    });
    if (m_manager)
        m_location.requestLocation();
}

void WeatherStore::locationAuthorizationChanged()
{
    m_authorization = m_location.authorizationStatus();
    Q_EMIT authorizationChanged();
    if (!m_automatic)
        return;
    switch (m_authorization) {
    case LocationAuthorization::restricted:
    case LocationAuthorization::denied:
        cancelLocationTimeout();
        setBusy(false);
        setStatus(kWeatherStatusAuthorizationDenied);
        break;
    case LocationAuthorization::authorizedAlways:
    case LocationAuthorization::authorizedWhenInUse:
        locate();
        break;
    case LocationAuthorization::notDetermined:
        break;
    }
}

void WeatherStore::locationsUpdated(const std::vector<LocationFix>& fixes)
{
    if (!m_automatic || fixes.empty())
        return;
    const LocationFix& fix = fixes.back();
    if (fix.horizontalAccuracy < 0.0)
        return;
    const QUuid token = m_revision;
    const GeoCoordinate rounded{roundCoordinate(fix.latitude), roundCoordinate(fix.longitude)};
    if (m_reverse)
        m_reverse->cancel();
    m_reverse = m_geocoder.reverseGeocode(rounded, kGeocoderLocale,
        [self = QPointer(this), token, rounded](const std::vector<Placemark>& placemarks, bool) {
            if (self)
                self->placeNameReceived(token, rounded, placemarks);
        });
}

void WeatherStore::placeNameReceived(
    const QUuid& token, GeoCoordinate rounded, const std::vector<Placemark>& placemarks)
{
    if (!m_automatic || m_revision != token)
        return;
    cancelLocationTimeout();
    std::optional<QString> name;
    if (!placemarks.empty())
        name = placemarks.front().locality ? placemarks.front().locality : placemarks.front().subAdministrativeArea;
    if (!name) {
        setBusy(false);
        setStatus(kWeatherStatusNoCityName);
        return;
    }
    const Placemark& first = placemarks.front();
    const WeatherPlace place{0, *name, rounded.latitude, rounded.longitude, first.country, first.administrativeArea};
    save(place);
    fetchWeather(place);
}

void WeatherStore::locationFailed()
{
    if (!m_automatic)
        return;
    cancelLocationTimeout();
    setBusy(false);
    setStatus(kWeatherStatusLocationFailed);
}

// City search

void WeatherStore::search()
{
    const QString query = m_searchText.trimmed();
    if (graphemes(query) < 2) {
        setStatus(kWeatherStatusTooShort);
        return;
    }
    if (m_search)
        m_search->cancel();
    const QUuid token = QUuid::createUuid();
    m_searchRevision = token;
    setSearching(true);
    setResults({});
    m_search = m_geocoder.geocode(
        query, kGeocoderLocale, [self = QPointer(this), token](const std::vector<Placemark>& placemarks, bool error) {
            if (self)
                self->searchAnswered(token, placemarks, error);
        });
}

void WeatherStore::searchAnswered(const QUuid& token, const std::vector<Placemark>& placemarks, bool error)
{
    if (m_searchRevision != token)
        return;
    setSearching(false);
    QList<WeatherPlace> places;
    for (std::size_t i = 0; i < placemarks.size(); ++i) {
        const Placemark& p = placemarks[i];
        if (!p.location)
            continue;
        const std::optional<QString> name = p.locality ? p.locality
            : p.subAdministrativeArea                  ? p.subAdministrativeArea
                                                       : p.name;
        if (!name)
            continue;
        places.append(WeatherPlace{qint64(i), *name, roundCoordinate(p.location->latitude),
            roundCoordinate(p.location->longitude), p.country, p.administrativeArea});
    }
    const bool found = !places.isEmpty();
    setResults(std::move(places));
    setStatus(found ? kWeatherStatusPickCity : error ? kWeatherStatusSearchFailed : kWeatherStatusNoCity);
}

void WeatherStore::select(const WeatherPlace& place)
{
    setAutomatic(false);
    m_revision = QUuid::createUuid();
    cancelLocationTimeout();
    stopLocating();
    m_searchRevision = QUuid::createUuid();
    if (m_search)
        m_search->cancel();
    m_search.reset();
    setSearching(false);
    setResults({});
    save(place);
    fetchWeather(place);
}

// Forecast

void WeatherStore::fetchWeather(const WeatherPlace& place)
{
    cancelTask();
    const QUuid token = QUuid::createUuid();
    m_revision = token;
    const QDateTime now = m_clock.now();
    const QString key = WeatherHTTP::key(place.latitude, place.longitude);
    const std::optional<WeatherCache> matching
        = m_cache && m_cache->coordinateKey == key ? m_cache : std::optional<WeatherCache>();

    if (matching && matching->expires > now) {
        setBusy(false);
        show(*matching);
        return;
    }
    if (now >= m_retryAfter) {
        setBusy(true);
        setStatus(kWeatherStatusUpdating);
        const HttpRequest request = WeatherHTTP::request(place.latitude, place.longitude, matching, m_service);
        m_task = m_http.send(request, [self = QPointer(this), token, matching, key](const HttpResponse& response) {
            if (self)
                self->handleResponse(token, response, matching, key);
        });
        return;
    }
    setBusy(false);
    if (matching)
        show(*matching);
    setStatus(
        QStringLiteral("Wetterdienst pausiert. Nächster Versuch ab ") + shortTime(m_retryAfter) + QStringLiteral("."));
}

void WeatherStore::handleResponse(
    const QUuid& token, const HttpResponse& response, const std::optional<WeatherCache>& matching, const QString& key)
{
    if (m_revision != token)
        return;
    m_task.reset();
    setBusy(false);
    const QDateTime now = m_clock.now();
    const std::optional<HttpResponse> http = response.status ? std::optional<HttpResponse>(response) : std::nullopt;
    const auto lastModified = [&]() -> std::optional<QString> {
        if (const auto header = response.header("Last-Modified"))
            return QString::fromLatin1(*header);
        return std::nullopt;
    };

    std::optional<WeatherCache> record;
    if (http && *http->status == 304 && matching) {
        record = *matching;
        record->expires = WeatherHTTP::expiry(*http, now);
        record->fetchedAt = now;
        if (auto modified = lastModified())
            record->lastModified = modified;
    } else if (http && (*http->status == 200 || *http->status == 203) && !http->bodyTooLarge
        && http->body.size() <= WeatherHTTP::kLargestBody) {
        if (const auto forecast = METForecast::decode(http->body); forecast && forecast->current(now))
            record = WeatherCache{key, http->body, WeatherHTTP::expiry(*http, now), lastModified(), now};
    }

    if (record) {
        m_cache = record;
        if (auto data = record->encode())
            m_defaults->setData(kWeatherCacheKey, *data);
        m_retryAfter = distantPast();
        m_defaults->remove(kWeatherRetryAfterKey);
        show(*record);
        if (*http->status == 203)
            setStatus(m_status + kWeatherStatusUpdateNeeded);
        return;
    }
    m_retryAfter = WeatherHTTP::retryDate(http, now);
    m_defaults->setDate(kWeatherRetryAfterKey, m_retryAfter);
    if (matching)
        show(*matching);
    setStatus(http && *http->status == 429 ? kWeatherStatusBusyService : kWeatherStatusUnreachable);
}

} // namespace kestrum
