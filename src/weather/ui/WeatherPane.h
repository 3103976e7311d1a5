#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "ui/kit/SymbolButton.h"
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kestrum {

class Desktop;
class SettingsLinks;
class WeatherStore;

namespace kit {
class SymbolButton;
}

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

// The weather page: place and conditions, the location state, the status line, the buttons, the
// city search with its results, and the privacy and attribution texts.
class WeatherPane final : public QWidget {
    Q_OBJECT

public:
    WeatherPane(WeatherStore& store, Desktop& desktop, SettingsLinks& settingsLinks, QWidget* parent = nullptr);

    QWidget* placeRow() const { return m_placeRow; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* updatedLabel() const { return m_updated; }
    QLabel* locationLabel() const { return m_location; }
    QLabel* statusLabel() const { return m_status; }
    const QString& symbolName() const { return m_symbolName; }
    kit::SymbolButton* refreshButton() const { return m_refresh; }
    QPushButton* locateButton() const { return m_locate; }
    QWidget* spinner() const { return m_spinner; }
    QPushButton* disableButton() const { return m_disable; }
    QLineEdit* searchField() const { return m_field; }
    QPushButton* searchButton() const { return m_searchButton; }
    // The result rows, in their order.
    const QList<QAbstractButton*>& resultRows() const { return m_rows; }

private:
    void update();
    void updateResults();

    WeatherStore& m_store;
    QWidget* m_placeRow;
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_updated;
    kit::SymbolButton* m_refresh;
    QLabel* m_location;
    QLabel* m_status;
    QPushButton* m_locate;
    QWidget* m_spinner;
    QPushButton* m_disable;
    QLineEdit* m_field;
    QPushButton* m_searchButton;
    QWidget* m_results;
    QVBoxLayout* m_resultRows;
    QList<QAbstractButton*> m_rows;
    QString m_symbolName;
};

} // namespace kestrum
