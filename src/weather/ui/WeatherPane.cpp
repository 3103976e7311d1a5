// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/ui/WeatherPane.h"

#include "platform/Desktop.h"
#include "platform/SettingsLinks.h"
#include "ui/kit/Divider.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"
#include "weather/WeatherStore.h"
#include "weather/ui/WeatherHeader.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrum {

namespace {

// A button of the page: its text on a soft rounded ground, dimmed while disabled.
class PageButton final : public QPushButton {
public:
    PageButton(const QString& text, int points, QWidget* parent)
        : QPushButton(text, parent)
    {
        setFont(kit::font(points, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics m(font());
        return QSize(m.horizontalAdvance(text()) + 24, m.height() + 12);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double fill = !isEnabled() ? 0.04 : isDown() ? 0.16 : underMouse() ? 0.12 : 0.08;
        p.setPen(Qt::NoPen);
        p.setBrush(kit::white(fill));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p.setPen(isEnabled() ? kit::accent() : kit::white(0.35)); // the page is tinted with the accent
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    void enterEvent(QEnterEvent* e) override
    {
        QPushButton::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override
    {
        QPushButton::leaveEvent(e);
        update();
    }
};

// A search result: name and region, a chevron, on a soft rounded ground.
class ResultRow final : public QAbstractButton {
public:
    ResultRow(const WeatherPlace& place, QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(place.name);
        setAccessibleDescription(place.detail());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        auto* name = kit::plainLabel(place.name, 12, QFont::Normal, kit::accent(), this);
        auto* detail = kit::plainLabel(place.detail(), 10, QFont::Normal, kit::grey(), this);
        detail->setMinimumHeight(detail->fontMetrics().height());
        for (QLabel* label : {name, detail})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(name);
        column->addWidget(detail);
        row->addLayout(column, 1);
        auto* chevron = new QLabel(this);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        kit::setSymbolLabel(chevron, QStringLiteral("chevron.right"), 11);
        row->addWidget(chevron);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::white(underMouse() ? 0.08 : 0.04));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    void enterEvent(QEnterEvent*) override { QWidget::update(); }
    void leaveEvent(QEvent*) override { QWidget::update(); }
};

} // namespace

// Page

WeatherPane::WeatherPane(WeatherStore& store, Desktop& desktop, SettingsLinks& settingsLinks,
    std::function<void()> bringToFront, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    kit::makeQuietScrollArea(scroll);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    content->setFont(kit::font(12));
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(2, 4, 10, 4);
    column->setSpacing(14);

    // 1. The place with its conditions.
    m_placeRow = new QWidget(content);
    auto* placeRow = new QHBoxLayout(m_placeRow);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->setSpacing(10);
    m_symbol = new QLabel(m_placeRow);
    placeRow->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_title = kit::plainLabel(QString(), 19, QFont::DemiBold, Qt::white, m_placeRow);
    m_updated = kit::plainLabel(QString(), 10, QFont::Normal, kit::grey(), m_placeRow);
    titles->addWidget(m_title);
    titles->addWidget(m_updated);
    placeRow->addLayout(titles, 1);
    m_refresh
        = new kit::SymbolButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Wetter aktualisieren"), m_placeRow);
    m_refresh->setSymbol(QStringLiteral("arrow.clockwise"), kit::accent());
    placeRow->addWidget(m_refresh, 0, Qt::AlignVCenter);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_store.refresh(); });
    column->addWidget(m_placeRow);

    // 2, 3. Location state and status.
    m_location = kit::plainLabel(QString(), 11, QFont::Normal, kit::accent(), content);
    column->addWidget(m_location);
    m_status = kit::wrappedLabel(QString(), 11, QFont::Normal, kit::grey(), content);
    column->addWidget(m_status);

    // 4. The location and switch-off buttons.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_locate = new PageButton(QStringLiteral("Aktuellen Standort verwenden"), 11, content);
    connect(m_locate, &QPushButton::clicked, this,
        [this, bringToFront = std::move(bringToFront)] { m_store.useCurrentLocation(bringToFront); });
    controls->addWidget(m_locate);
    m_spinner = new kit::Spinner(QStringLiteral("Wird geladen"), kit::accent(), content);
    controls->addWidget(m_spinner);
    controls->addStretch(1);
    m_disable = new PageButton(QStringLiteral("Ausschalten"), 11, content);
    connect(m_disable, &QPushButton::clicked, this, [this] { m_store.disable(); });
    controls->addWidget(m_disable);
    column->addLayout(controls);

    // 5. The city search.
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_field = new QLineEdit(content);
    m_field->setPlaceholderText(QStringLiteral("Stadt suchen …"));
    m_field->setAccessibleName(QStringLiteral("Stadt suchen"));
    m_field->setClearButtonEnabled(true);
    kit::styleTextField(m_field);
    m_field->setText(m_store.searchText());
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { m_store.setSearchText(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_store.search(); });
    searchRow->addWidget(m_field, 1);
    m_searchButton = new PageButton(QStringLiteral("Suchen"), 11, content);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_store.search(); });
    searchRow->addWidget(m_searchButton);
    column->addLayout(searchRow);

    // 6. The results.
    m_results = new QWidget(content);
    m_resultRows = new QVBoxLayout(m_results);
    m_resultRows->setContentsMargins(0, 0, 0, 0);
    m_resultRows->setSpacing(6);
    column->addWidget(m_results);

    // 7 to 10. Divider, privacy, attribution and links.
    column->addWidget(new kit::Divider(content));
    column->addWidget(kit::wrappedLabel(
        QStringLiteral("Standort ist optional. Stadtsuche und Stadtbestimmung nutzen Apple. Für das Wetter erhält MET "
                       "Norway auf zwei Nachkommastellen gerundete Koordinaten und deine IP-Adresse. Prognosen werden "
                       "lokal zwischengespeichert und etwa alle 30–35 Minuten aktualisiert, frühestens nach Ablauf der "
                       "Anbieter-Cachezeit. Ausschalten löscht Ort und Wetter-Cache."),
        10, QFont::Normal, kit::grey(), content));
    column->addWidget(
        kit::wrappedLabel(QStringLiteral("Daten von MET Norway. Temperatur gerundet; Wetterbeschreibung und "
                                         "Symbole von Kestrum zugeordnet. Modellprognose, keine lokale Messung."),
            10, QFont::Normal, kit::grey(), content));
    auto* links = new QHBoxLayout;
    links->setSpacing(12);
    const auto link = [&](const QString& text, const QString& address) {
        auto* button = new kit::TextButton(text, 10, content);
        button->setColour(kit::accent());
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QAbstractButton::clicked, this, [&desktop, address] { desktop.open(QUrl(address)); });
        links->addWidget(button);
    };
    link(QStringLiteral("MET Norway"), weather::kDocumentationLink);
    link(QStringLiteral("CC BY 4.0"), weather::kLicenceLink);
    links->addStretch(1);
    // Left out where nothing would open, as the other settings buttons are.
    if (settingsLinks.hasPane(weather::kLocationSettingsAnchor)) {
        auto* settings = new PageButton(QStringLiteral("Ortungsdienste öffnen"), 10, content);
        connect(settings, &QPushButton::clicked, this,
            [&settingsLinks] { settingsLinks.openAnchor(weather::kLocationSettingsAnchor); });
        links->addWidget(settings);
    }
    column->addLayout(links);
    column->addStretch(1);

    for (auto signal : {&WeatherStore::placeChanged, &WeatherStore::currentChanged, &WeatherStore::updatedAtChanged,
             &WeatherStore::statusChanged, &WeatherStore::authorizationChanged, &WeatherStore::automaticChanged,
             &WeatherStore::busyChanged, &WeatherStore::searchingChanged})
        connect(&m_store, signal, this, &WeatherPane::update);
    connect(&m_store, &WeatherStore::resultsChanged, this, &WeatherPane::updateResults);
    connect(&m_store, &WeatherStore::searchTextChanged, this, [this] {
        if (m_field->text() != m_store.searchText())
            m_field->setText(m_store.searchText());
    });
    update();
    updateResults();
}

void WeatherPane::update()
{
    m_placeRow->setVisible(m_store.place().has_value());
    m_symbolName = weather::conditionSymbol(m_store);
    kit::setSymbolLabel(m_symbol, m_symbolName, 25);
    if (m_store.place())
        m_title->setText(m_store.place()->name + QStringLiteral(" · ") + m_store.temperature());
    m_updated->setText(weather::updatedLine(m_store));
    m_updated->setVisible(m_store.updatedAt().has_value());
    m_refresh->setEnabled(!m_store.busy());
    m_location->setText(weather::locationLine(m_store));
    m_status->setText(m_store.status());
    m_locate->setEnabled(!m_store.busy());
    m_spinner->setVisible(m_store.busy());
    m_disable->setEnabled(m_store.place() || m_store.automatic());
    m_searchButton->setText(m_store.searching() ? QStringLiteral("Suche …") : QStringLiteral("Suchen"));
    m_searchButton->setEnabled(!m_store.searching());
}

void WeatherPane::updateResults()
{
    const QWidget* focused = window()->focusWidget();
    const bool keyboardInRows = focused && m_results->isAncestorOf(focused);
    const QList<QAbstractButton*> old = m_rows;
    m_rows.clear();
    for (const WeatherPlace& place : m_store.results()) {
        auto* row = new ResultRow(place, m_results);
        connect(row, &QAbstractButton::clicked, this, [this, place] { m_store.select(place); });
        m_resultRows->addWidget(row);
        m_rows.append(row);
    }
    // A chosen city empties the list under the keyboard: it goes back to the search field (or
    // to the first new result), not on to whatever follows the list.
    if (keyboardInRows) {
        QWidget* target = m_rows.isEmpty() ? static_cast<QWidget*>(m_field) : m_rows.first();
        target->show();
        kit::KeyboardFocus::focusControl(target, Qt::OtherFocusReason);
    }
    m_results->setVisible(!m_store.results().isEmpty());
    // A row may be the one whose click got here: it goes on the next turn.
    for (QAbstractButton* row : old) {
        m_resultRows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
}

} // namespace kestrum
