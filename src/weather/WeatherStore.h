#pragma once

#include "platform/Defaults.h"
#include "platform/Location.h"
#include "platform/Scheduler.h"
#include "weather/WeatherPlace.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace kestrum {

inline const QString kWeatherAutomaticKey = QStringLiteral("weather.automatic");
inline const QString kWeatherPlaceKey = QStringLiteral("weather.place");
inline const QString kWeatherRetryAfterKey = QStringLiteral("weather.met.retryAfter");

inline const QString kWeatherStatusInitial = QStringLiteral("Standort verwenden oder eine Stadt auswählen.");
inline const QString kWeatherStatusConfirmLocation
    = QStringLiteral("Standortfreigabe in macOS bestätigen oder eine Stadt suchen.");
inline const QString kWeatherStatusLocationRefused
    = QStringLiteral("Standort nicht freigegeben. Stadt suchen oder Ortungsdienste in macOS öffnen.");

// The one weather object: the shown place, the location authorization and the status line.
class WeatherStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<WeatherPlace> place READ place NOTIFY placeChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(LocationAuthorization authorization READ authorization NOTIFY authorizationChanged)
    Q_PROPERTY(bool automatic READ automatic NOTIFY automaticChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // The refresh interval is drawn once per store from this range, both ends included.
    static constexpr int kRefreshIntervalMinMs = 1800 * 1000;
    static constexpr int kRefreshIntervalMaxMs = 2100 * 1000;

    // Restores the stored place and settings; values that do not decode count as absent. Only
    // with `startServices` does the store start work of its own: a refresh on the main queue's
    // next turn (when a place is stored or the current location is used) and the repeating
    // refresh timer.
    WeatherStore(std::shared_ptr<Defaults> defaults, Location& location, Scheduler& scheduler, bool startServices,
        QObject* parent = nullptr);

    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }
    const std::optional<WeatherPlace>& place() const { return m_place; }
    const QString& status() const { return m_status; }
    LocationAuthorization authorization() const { return m_authorization; }
    bool automatic() const { return m_automatic; }
    bool busy() const { return m_busy; }
    // End of the back-off of the forecast service; the distant past when there is none.
    const QDateTime& retryAfter() const { return m_retryAfter; }
    // The repeating refresh timer; null without services.
    const QTimer* timer() const { return m_timer; }

    // The one refresh entry. Does nothing while a request runs. With the current location in use
    // it first reads the authorization and words a refusal or a pending answer in `status`.
    void refresh();
    // Publishes the location service's current authorization; requests nothing.
    void refreshAuthorization();

    static QDateTime distantPast();

Q_SIGNALS:
    void placeChanged();
    void statusChanged();
    void authorizationChanged();
    void automaticChanged();
    void busyChanged();

private:
    void setStatus(const QString& status);
    void setBusy(bool busy);

    std::shared_ptr<Defaults> m_defaults;
    Location& m_location;
    std::optional<WeatherPlace> m_place;
    QString m_status = kWeatherStatusInitial;
    LocationAuthorization m_authorization = LocationAuthorization::notDetermined;
    bool m_automatic = false;
    bool m_busy = false;
    QDateTime m_retryAfter = distantPast();
    QTimer* m_timer = nullptr;
};

} // namespace kestrum
