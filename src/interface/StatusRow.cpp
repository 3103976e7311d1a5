// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/StatusRow.h"

#include "core/FocusTimer.h"
#include "core/HardwareMonitor.h"
#include "model/Model.h"
#include "productivity/Productivity.h"
#include "setup/OnboardingState.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Symbols.h"
#include "weather/ui/WeatherHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

namespace kestrum {

namespace {

class Dot : public QWidget {
public:
    using QWidget::QWidget;
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF((width() - 5) / 2.0, (height() - 5) / 2.0, 5, 5));
    }
};

// Day and month of the locale's short date: the year and the separator joining it go, except a
// closing dot, which some languages write after the month ("17.12.").
QString dayMonthFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression yearAtEnd(QStringLiteral("([^dMy]*)y+[^dMy]*$"));
    static const QRegularExpression yearAtStart(QStringLiteral("^[^dMy]*y+[^dMy]*"));
    const QRegularExpressionMatch end = yearAtEnd.match(format);
    if (end.hasMatch()) {
        const QString separator = end.captured(1);
        format.chop(end.capturedLength(0));
        if (separator.startsWith(QLatin1Char('.')))
            format += QLatin1Char('.');
    } else {
        format.remove(yearAtStart);
    }
    // Two digits each.
    static const QRegularExpression day(QStringLiteral("d+"));
    static const QRegularExpression month(QStringLiteral("M+"));
    format.replace(day, QStringLiteral("dd"));
    format.replace(month, QStringLiteral("MM"));
    return format;
}

} // namespace

bool StatusRow::showsTimer(bool running, PanelLayout layout, bool mini)
{
    return running && layout == PanelLayout::wide && !mini;
}

QString StatusRow::clockText(const QDateTime& date, const QLocale& locale)
{
    const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    const bool twelveHour = timeFormat.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    const QDateTime local = date.toLocalTime();
    QString time = locale.toString(local.time(), QStringLiteral("HH:mm"));
    if (twelveHour) {
        // Qt's format only counts to twelve together with the day period, which is not shown.
        const int hour = local.time().hour() % 12;
        time = QStringLiteral("%1:%2")
                   .arg(hour == 0 ? 12 : hour, 2, 10, QLatin1Char('0'))
                   .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
    }
    return time + QStringLiteral(" · ") + locale.toString(local.date(), dayMonthFormat(locale));
}

QString StatusRow::clockHelp(const QDateTime& date, const QLocale& locale)
{
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::LongFormat) + QStringLiteral(", ")
        + kit::hoursAndMinutes(local.time(), locale);
}

QString StatusRow::micHelp(bool inUse)
{
    return inUse ? QStringLiteral("Mikrofonaktivität am Standard-Eingabegerät erkannt")
                 : QStringLiteral("Keine Mikrofonaktivität am Standard-Eingabegerät erkannt");
}

QString StatusRow::micLabel(bool inUse)
{
    return inUse ? QStringLiteral("Mikrofon aktiv") : QStringLiteral("Keine Mikrofonaktivität erkannt");
}

QString StatusRow::batterySymbol(bool charging)
{
    return charging ? QStringLiteral("battery.100percent.bolt") : QStringLiteral("battery.75percent");
}

StatusRow::StatusRow(Model& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_weather(new QWidget(this))
    , m_gap(new QWidget(this))
    , m_timer(kit::plainLabel(QString(), 11, QFont::Normal, kit::accent(), this))
    , m_mic(new Dot(this))
    , m_clock(kit::plainLabel(QString(), 9, QFont::Medium, Qt::white, this))
    , m_battery(new QLabel(this))
    , m_clockTimer(new QTimer(this))
{
    setFixedHeight(kHeight);
    setFont(kit::font(11));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);

    // Both sides may grow without limit, so they share the rest equally and the gap stays
    // centred over the notch whatever they hold.
    m_weather->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* weatherLayout = new QHBoxLayout(m_weather);
    weatherLayout->setContentsMargins(0, 0, 0, 0);
    weatherLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_weather, 1);
    weatherLayout->addWidget(new WeatherHeader(
        m_model.weather(), [this] { m_model.setPage(Page::weather); }, m_weather));

    m_gap->setFixedWidth(gapWidth(m_model.notchWidth()));
    row->addWidget(m_gap);

    auto* status = new QWidget(this);
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* items = new QHBoxLayout(status);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(4);
    items->addStretch(1);
    m_timer->setParent(status);
    items->addWidget(m_timer);
    m_mic->setParent(status);
    m_mic->setFixedSize(9, 9);
    items->addWidget(m_mic);
    m_clock->setParent(status);
    m_clock->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    items->addWidget(m_clock);
    m_battery->setParent(status);
    items->addWidget(m_battery);
    row->addWidget(status, 1);

    const auto timer = [this] { updateTimer(); };
    connect(&m_model.focusTimer(), &FocusTimer::runningChanged, this, timer);
    connect(&m_model.focusTimer(), &FocusTimer::secondsChanged, this, timer);
    connect(&m_model.preferences(), &Preferences::valuesChanged, this, timer);
    connect(&m_model.productivity(), &Productivity::miniChanged, this, timer);
    connect(&m_model.hardwareMonitor(), &HardwareMonitor::microphoneChanged, this, &StatusRow::updateMic);
    connect(&m_model.hardwareMonitor(), &HardwareMonitor::hasBatteryChanged, this, &StatusRow::updateBattery);
    connect(&m_model.hardwareMonitor(), &HardwareMonitor::chargingChanged, this, &StatusRow::updateBattery);
    connect(
        &m_model, &Model::notchWidthChanged, this, [this] { m_gap->setFixedWidth(gapWidth(m_model.notchWidth())); });
    const auto onboarding = [this] { m_weather->setEnabled(!m_model.onboarding().active()); };
    connect(&m_model.onboarding(), &OnboardingState::activeChanged, this, onboarding);
    onboarding();

    // The clock's timeline lives as long as the row, which lives while the panel is open.
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusRow::tickClock);
    m_clockTimer->start();

    updateTimer();
    updateMic();
    updateBattery();
    tickClock();
}

void StatusRow::tickClock()
{
    const QDateTime now = m_model.platform().clock.now();
    const QLocale locale;
    const QString text = clockText(now, locale);
    if (text != m_clock->text())
        m_clock->setText(text);
    const QString help = clockHelp(now, locale);
    if (help != m_clock->accessibleName())
        kit::setHelp(m_clock, help);
}

void StatusRow::updateTimer()
{
    const bool shown = showsTimer(
        m_model.focusTimer().running(), m_model.preferences().values().layout, m_model.productivity().mini());
    m_timer->setVisible(shown);
    if (shown)
        m_timer->setText(m_model.timeText());
}

void StatusRow::updateMic()
{
    const bool inUse = m_model.hardwareMonitor().microphone();
    auto* dot = static_cast<Dot*>(m_mic);
    dot->colour = inUse ? kit::orange() : kit::accent();
    kit::setToolTipText(m_mic, micHelp(inUse));
    m_mic->setAccessibleName(micLabel(inUse));
    m_mic->update();
}

void StatusRow::updateBattery()
{
    m_battery->setVisible(m_model.hardwareMonitor().hasBattery());
    m_battery->setPixmap(kit::symbolPixmap(
        batterySymbol(m_model.hardwareMonitor().charging()), kit::white(0.7), 14, devicePixelRatioF()));
}

} // namespace kestrum
