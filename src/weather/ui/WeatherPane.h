// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/SymbolButton.h"
#include "weather/ui/WeatherHeader.h"

#include <QWidget>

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

// The weather page: place and conditions, the location state, the status line, the buttons, the
// city search with its results, and the privacy and attribution texts.
class WeatherPane final : public QWidget {
    Q_OBJECT

public:
    // `bringToFront` brings the application to the front when the current location is chosen;
    // "Ortungsdienste öffnen" shows only where the desktop has location settings.
    WeatherPane(WeatherStore& store, Desktop& desktop, SettingsLinks& settingsLinks,
        std::function<void()> bringToFront = {}, QWidget* parent = nullptr);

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
