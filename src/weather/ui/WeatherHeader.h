// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

class QLabel;

namespace kestrum {

class WeatherStore;

namespace weather {

// The symbol of the current conditions, "location" without them.
QString conditionSymbol(const WeatherStore& store);
QString headerName(const WeatherStore& store);
// The place name (or "Ort & Wetter"), " · " and the status.
QString headerHelp(const WeatherStore& store);
QString locationLine(const WeatherStore& store);
// "Aktualisiert <time> · Standort" or "· Gewählte Stadt"; empty without an update time.
QString updatedLine(const WeatherStore& store);

inline const QString kLocationSettingsAnchor = QStringLiteral("Privacy_LocationServices");
inline const QString kDocumentationLink
    = QStringLiteral("https://api.met.no/weatherapi/locationforecast/2.0/documentation");
inline const QString kLicenceLink = QStringLiteral("https://creativecommons.org/licenses/by/4.0/");

} // namespace weather

// The weather button of the status row: symbol, place name and temperature in one line.
class WeatherHeader final : public QAbstractButton {
    Q_OBJECT

public:
    WeatherHeader(WeatherStore& store, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    const QString& symbolName() const { return m_symbolName; }
    QString nameText() const;
    QString temperatureText() const;

protected:
    void paintEvent(QPaintEvent*) override { }

private:
    void update();

    WeatherStore& m_store;
    QLabel* m_symbol;
    QLabel* m_name;
    QLabel* m_temperature;
    QString m_symbolName;
};

} // namespace kestrum
