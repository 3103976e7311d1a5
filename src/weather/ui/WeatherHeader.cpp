// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/ui/WeatherHeader.h"

#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Symbols.h"
#include "weather/WeatherStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace kestrum {

namespace weather {

QString conditionSymbol(const WeatherStore& store)
{
    if (const auto& current = store.current())
        return WeatherCode::symbol(current->weather_code, current->is_day == 1);
    return QStringLiteral("location");
}

QString headerName(const WeatherStore& store)
{
    return store.place() ? store.place()->name : QStringLiteral("Ort & Wetter");
}

QString headerHelp(const WeatherStore& store)
{
    return headerName(store) + QStringLiteral(" · ") + store.status();
}

QString locationLine(const WeatherStore& store)
{
    switch (store.authorization()) {
    case LocationAuthorization::authorizedAlways:
    case LocationAuthorization::authorizedWhenInUse:
        return QStringLiteral("Standort freigegeben");
    case LocationAuthorization::denied:
        return QStringLiteral("Standort nicht freigegeben · Stadtwahl weiterhin möglich");
    case LocationAuthorization::restricted:
        return QStringLiteral("Standort durch macOS eingeschränkt");
    case LocationAuthorization::notDetermined:
        break;
    }
    return QStringLiteral("Standort optional · noch nicht angefragt");
}

QString updatedLine(const WeatherStore& store)
{
    if (!store.updatedAt())
        return {};
    return QStringLiteral("Aktualisiert ") + kit::hoursAndMinutes(store.updatedAt()->toLocalTime().time(), QLocale())
        + (store.automatic() ? QStringLiteral(" · Standort") : QStringLiteral(" · Gewählte Stadt"));
}

} // namespace weather

WeatherHeader::WeatherHeader(WeatherStore& store, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_store(store)
    , m_symbol(new QLabel(this))
    , m_name(new kit::ElidedLabel(this))
    , m_temperature(kit::plainLabel(QString(), 10, QFont::Medium, kit::accent(), this))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Ort und Wetter öffnen"));
    // As wide as what it shows (less when the row is short), with room for the keyboard's ring.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kit::KeyboardFocus::kRingRoomX, kit::KeyboardFocus::kRingRoomY,
        kit::KeyboardFocus::kRingRoomX, kit::KeyboardFocus::kRingRoomY);
    row->setSpacing(5);
    row->setAlignment(Qt::AlignVCenter);
    m_name->setFont(kit::font(10, QFont::Medium));
    kit::setLabelColour(m_name, kit::white(0.85));
    for (QLabel* label : {m_symbol, static_cast<QLabel*>(m_name), m_temperature})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_symbol);
    row->addWidget(m_name);
    row->addWidget(m_temperature);
    row->addStretch(1);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    for (auto signal : {&WeatherStore::placeChanged, &WeatherStore::currentChanged, &WeatherStore::statusChanged})
        connect(&m_store, signal, this, &WeatherHeader::update);
    update();
}

QString WeatherHeader::nameText() const
{
    return m_name->text();
}

QString WeatherHeader::temperatureText() const
{
    return m_temperature->isHidden() ? QString() : m_temperature->text();
}

QSize WeatherHeader::sizeHint() const
{
    return layout()->sizeHint();
}

QSize WeatherHeader::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void WeatherHeader::update()
{
    m_symbolName = weather::conditionSymbol(m_store);
    kit::setSymbolLabel(m_symbol, m_symbolName, 11);
    m_name->setText(weather::headerName(m_store));
    m_temperature->setText(m_store.temperature());
    m_temperature->setVisible(m_store.current().has_value());
    const QString help = weather::headerHelp(m_store);
    kit::setToolTipText(this, help);
    updateGeometry();
    QWidget::update();
}

} // namespace kestrum
