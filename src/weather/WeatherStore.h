// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"
#include "platform/Platform.h"
#include "weather/WeatherForecast.h"
#include "weather/WeatherHTTP.h"
#include "weather/WeatherPlace.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

inline const QString kWeatherAutomaticKey = QStringLiteral("weather.automatic");
inline const QString kWeatherPlaceKey = QStringLiteral("weather.place");
inline const QString kWeatherCacheKey = QStringLiteral("weather.met.cache.v1");
inline const QString kWeatherRetryAfterKey = QStringLiteral("weather.met.retryAfter");

inline const QString kWeatherStatusInitial = QStringLiteral("Standort verwenden oder eine Stadt auswählen.");
inline const QString kWeatherStatusConfirmLocation
    = QStringLiteral("Standortfreigabe in macOS bestätigen oder eine Stadt suchen.");
inline const QString kWeatherStatusLocationRefused
    = QStringLiteral("Standort nicht freigegeben. Stadt suchen oder Ortungsdienste in macOS öffnen.");
inline const QString kWeatherStatusLocating = QStringLiteral("Standort wird ermittelt …");
inline const QString kWeatherStatusLocationTimeout
    = QStringLiteral("Standort momentan nicht verfügbar. Du kannst eine Stadt auswählen.");
inline const QString kWeatherStatusAuthorizationDenied
    = QStringLiteral("Standort nicht freigegeben. Wähle eine Stadt oder öffne die Ortungsdienste.");
inline const QString kWeatherStatusLocationFailed
    = QStringLiteral("Standort nicht verfügbar. Bitte eine Stadt suchen.");
inline const QString kWeatherStatusNoCityName
    = QStringLiteral("Stadt konnte nicht ermittelt werden. Bitte über die Suche auswählen.");
inline const QString kWeatherStatusTooShort = QStringLiteral("Mindestens zwei Buchstaben eingeben.");
inline const QString kWeatherStatusPickCity = QStringLiteral("Passende Stadt auswählen.");
inline const QString kWeatherStatusNoCity = QStringLiteral("Keine Stadt gefunden.");
inline const QString kWeatherStatusSearchFailed = QStringLiteral("Stadtsuche nicht verfügbar. Bitte erneut versuchen.");
inline const QString kWeatherStatusUpdating = QStringLiteral("Wetter wird aktualisiert …");
inline const QString kWeatherStatusCurrentSuffix = QStringLiteral(" · Modellprognose für die aktuelle Stunde");
inline const QString kWeatherStatusNoForecast = QStringLiteral("Keine aktuelle Prognose verfügbar.");
inline const QString kWeatherStatusUpdateNeeded = QStringLiteral(" · Wetteranbindung benötigt ein App-Update.");
inline const QString kWeatherStatusBusyService
    = QStringLiteral("Wetterdienst ausgelastet. Abrufe werden vorübergehend pausiert.");
inline const QString kWeatherStatusUnreachable
    = QStringLiteral("Wetter nicht erreichbar. Erneuter Versuch in einigen Minuten.");
inline const QString kWeatherStatusDisabled
    = QStringLiteral("Wetter ausgeschaltet. Standort verwenden oder Stadt auswählen.");

// The one weather object: the shown place, its current conditions, the status line, the location
// authorization and the city search. Each operation that changes a persisted value writes it.
class WeatherStore final : public QObject, private LocationDelegate {
    Q_OBJECT

public:
    // The refresh interval is drawn once per store from this range, both ends included.
    static constexpr int kRefreshIntervalMinMs = 1800 * 1000;
    static constexpr int kRefreshIntervalMaxMs = 2100 * 1000;
    static constexpr double kLocationTimeoutSeconds = 20.0;
    static inline const QString kGeocoderLocale = QStringLiteral("de_DE");

    // Restores the stored place, record, back-off and switch; values that do not decode count as
    // absent. Only with `startServices` does the store start work of its own: a refresh on the
    // main queue's next turn (when a place is stored or the current location is used) and the
    // repeating refresh timer.
    WeatherStore(
        std::shared_ptr<Defaults> defaults, const Platform& platform, bool startServices, QObject* parent = nullptr);
    ~WeatherStore() override;

    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }
    const std::optional<WeatherPlace>& place() const { return m_place; }
    const std::optional<WeatherResponse::Current>& current() const { return m_current; }
    const std::optional<QDateTime>& updatedAt() const { return m_updatedAt; }
    const QString& status() const { return m_status; }
    LocationAuthorization authorization() const { return m_authorization; }
    bool automatic() const { return m_automatic; }
    bool busy() const { return m_busy; }
    bool searching() const { return m_searching; }
    const QList<WeatherPlace>& results() const { return m_results; }
    const QString& searchText() const { return m_searchText; }
    const std::optional<WeatherCache>& cache() const { return m_cache; }
    // End of the back-off of the forecast service; the distant past when there is none.
    const QDateTime& retryAfter() const { return m_retryAfter; }
    // The repeating refresh timer; null without services.
    const QTimer* timer() const { return m_timer; }
    const WeatherService& service() const { return m_service; }
    void setService(WeatherService service) { m_service = std::move(service); }

    // "%.0f°" of the current temperature, or "–°".
    QString temperature() const;

    void setSearchText(const QString& text);
    // The page's "use the current location": switches it on, persists that, brings the
    // application to the front (when given) and refreshes.
    void useCurrentLocation(const std::function<void()>& bringToFront = {});

    // The one refresh entry. Does nothing while a request runs. With the current location in use
    // it first reads the authorization and words a refusal or a pending answer in `status`.
    void refresh();
    // Publishes the location service's current authorization; requests nothing.
    void refreshAuthorization();
    // Forgets the place and the record and ends every running request; the back-off stays.
    void disable();
    // Searches the trimmed search text.
    void search();
    // Makes a search result the shown city.
    void select(const WeatherPlace& place);

    static QDateTime distantPast();
    // Times 100, rounded half away from zero, divided by 100.
    static double roundCoordinate(double degrees);

Q_SIGNALS:
    void placeChanged();
    void currentChanged();
    void updatedAtChanged();
    void statusChanged();
    void authorizationChanged();
    void automaticChanged();
    void busyChanged();
    void searchingChanged();
    void resultsChanged();
    void searchTextChanged();

private:
    void locationAuthorizationChanged() override;
    void locationsUpdated(const std::vector<LocationFix>& fixes) override;
    void locationFailed() override;

    void locate();
    void placeNameReceived(const QUuid& token, GeoCoordinate rounded, const std::vector<Placemark>& placemarks);
    void searchAnswered(const QUuid& token, const std::vector<Placemark>& placemarks, bool error);
    void fetchWeather(const WeatherPlace& place);
    void handleResponse(const QUuid& token, const HttpResponse& response, const std::optional<WeatherCache>& matching,
        const QString& key);
    void show(const WeatherCache& cache);
    void save(const WeatherPlace& place);

    void setStatus(const QString& status);
    void setBusy(bool busy);
    void setSearching(bool searching);
    void setResults(QList<WeatherPlace> results);
    void setAutomatic(bool automatic);
    void setPlace(std::optional<WeatherPlace> place);
    void setCurrent(std::optional<WeatherResponse::Current> current);
    void setUpdatedAt(std::optional<QDateTime> updatedAt);
    void cancelLocationTimeout();
    void stopLocating();
    void cancelTask();

    std::shared_ptr<Defaults> m_defaults;
    Location& m_location;
    Geocoder& m_geocoder;
    Http& m_http;
    Clock& m_clock;
    Scheduler& m_scheduler;
    WeatherService m_service;

    std::optional<WeatherPlace> m_place;
    std::optional<WeatherResponse::Current> m_current;
    std::optional<QDateTime> m_updatedAt;
    QString m_status = kWeatherStatusInitial;
    LocationAuthorization m_authorization = LocationAuthorization::notDetermined;
    bool m_automatic = false;
    bool m_busy = false;
    bool m_searching = false;
    QList<WeatherPlace> m_results;
    QString m_searchText;
    bool m_manager = false; // the location service has been set up for this store
    WorkItemHandle m_reverse;
    std::shared_ptr<HttpTask> m_task;
    WorkItemHandle m_search;
    std::optional<WeatherCache> m_cache;
    QDateTime m_retryAfter = distantPast();
    QUuid m_revision = QUuid::createUuid();
    QUuid m_searchRevision = QUuid::createUuid();
    QTimer* m_timer = nullptr;
    WorkItemHandle m_locationTimeout;
};

} // namespace kestrum
