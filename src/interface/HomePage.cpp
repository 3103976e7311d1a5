// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/HomePage.h"

#include "core/FocusTimer.h"
#include "core/HardwareMonitor.h"
#include "interface/StatusRow.h"
#include "media/ui/MusicCard.h"
#include "model/Model.h"
#include "ui/kit/Card.h"
#include "ui/kit/CardColumn.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kestrum {

namespace home {

QString micSymbol(bool muted)
{
    return muted ? QStringLiteral("mic.slash") : QStringLiteral("mic");
}

QColor micColour(bool inUse)
{
    return inUse ? kit::orange() : kit::accent();
}

QString micLine(bool muted, bool inUse)
{
    if (muted)
        return QStringLiteral("Mikrofon stumm");
    return inUse ? QStringLiteral("Mikrofon aktiv") : QStringLiteral("Mikrofon bereit");
}

QString cameraLine(bool inUse)
{
    return inUse ? QStringLiteral("Kamera aktiv") : QStringLiteral("Kamera nicht aktiv");
}

QString powerLine(bool hasBattery, qint64 battery)
{
    if (!hasBattery)
        return QStringLiteral("Netzbetrieb");
    return QStringLiteral("MacBook · ") + QString::number(battery) + QStringLiteral(" %");
}

QString powerDetail(const QStringList& devices, bool charging)
{
    if (!devices.isEmpty())
        return devices.first();
    return charging ? QStringLiteral("Wird mit Strom versorgt") : QStringLiteral("Keine Bluetooth-Audiogeräte");
}

QString presetLabel(int minutes)
{
    return QString::number(minutes) + QStringLiteral(" Min");
}

bool presetHighlighted(qint64 duration, int minutes)
{
    return duration == qint64(minutes) * 60;
}

qint64 resetMinutes(qint64 duration)
{
    return duration / 60;
}

std::pair<qint64, qint64> progress(qint64 duration, qint64 seconds)
{
    const qint64 total = duration < 1 ? 1 : duration;
    return {std::clamp(duration - seconds, qint64(0), total), total};
}

QString focusState(bool running)
{
    return running ? QStringLiteral("Zeit für deinen Flow.") : QStringLiteral("Bereit, wenn du es bist.");
}

} // namespace home

namespace {

QLabel* symbolLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(18, 18);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void setSymbol(QLabel* label, const QString& symbol, const QColor& tint)
{
    label->setPixmap(kit::symbolPixmap(symbol, tint, 16, label->devicePixelRatioF()));
}

} // namespace

FocusCard::FocusCard(Model& model, QWidget* parent)
    : kit::Card(parent, 16, 0.045)
    , m_model(model)
    , m_time(kit::plainLabel(QString(), 35, QFont::Light, Qt::white, this))
    , m_state(kit::plainLabel(QString(), 9, QFont::Normal, kit::grey(), this))
    , m_progress(new QProgressBar(this))
    , m_play(new kit::SymbolButton(QStringLiteral("play.fill"), QStringLiteral("Timer starten / pausieren"), this))
    , m_reset(
          new kit::SymbolButton(QStringLiteral("arrow.counterclockwise"), QStringLiteral("Timer zurücksetzen"), this))
{
    QVBoxLayout* column = kit::cardColumn(this);
    QHBoxLayout* header = kit::cardHeader(this, column, QStringLiteral("timer"), 9, QStringLiteral("FOKUSZEIT"));
    m_reset->setFixedSize(14, 12);
    m_reset->setSymbolSize(10);
    connect(m_reset, &QAbstractButton::clicked, this,
        [this] { m_model.setDuration(home::resetMinutes(m_model.focusTimer().duration())); });
    header->addWidget(m_reset);

    auto* time = new QHBoxLayout;
    m_time->setFixedHeight(40);
    time->addWidget(m_time);
    time->addStretch(1);
    m_play->setFixedSize(36, 36);
    m_play->setDisc(kit::accent());
    m_play->setSymbolSize(14);
    connect(m_play, &QAbstractButton::clicked, this, [this] { m_model.toggleTimer(); });
    time->addWidget(m_play);
    column->addLayout(time);

    auto* progress = new QVBoxLayout;
    progress->setSpacing(4);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setAccessibleName(QStringLiteral("Fortschritt"));
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255,255,255,28); border: none; "
                                             "border-radius: 2px; } QProgressBar::chunk { background: %1; "
                                             "border-radius: 2px; }")
                                  .arg(kit::accent().name()));
    progress->addWidget(m_progress);
    progress->addWidget(m_state);
    column->addLayout(progress);

    auto* presets = new QHBoxLayout;
    presets->setSpacing(0);
    for (int minutes : home::kPresetMinutes) {
        auto* b = new kit::TextButton(home::presetLabel(minutes), 10, this);
        connect(b, &QAbstractButton::clicked, this, [this, minutes] { m_model.setDuration(minutes); });
        presets->addWidget(b);
        presets->addStretch(1);
        m_presets.append(b);
    }
    column->addLayout(presets);

    connect(&m_model.focusTimer(), &FocusTimer::secondsChanged, this, &FocusCard::refresh);
    connect(&m_model.focusTimer(), &FocusTimer::durationChanged, this, &FocusCard::refresh);
    connect(&m_model.focusTimer(), &FocusTimer::runningChanged, this, &FocusCard::refresh);
    refresh();
}

void FocusCard::refresh()
{
    const bool running = m_model.focusTimer().running();
    m_time->setText(m_model.timeText());
    m_play->setSymbol(kit::playSymbol(running), Qt::black);
    m_state->setText(home::focusState(running));
    const auto [value, total] = home::progress(m_model.focusTimer().duration(), m_model.focusTimer().seconds());
    m_progress->setRange(0, int(std::min<qint64>(total, INT_MAX)));
    m_progress->setValue(int(std::min<qint64>(value, INT_MAX)));
    for (int i = 0; i < m_presets.size(); ++i) {
        const bool on = home::presetHighlighted(m_model.focusTimer().duration(), home::kPresetMinutes[size_t(i)]);
        m_presets[i]->setColour(on ? kit::accent() : kit::grey());
    }
}

HomePage::HomePage(Model& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_top = new QBoxLayout(QBoxLayout::LeftToRight);
    m_top->setSpacing(10);
    m_music = new MusicCard(model, this);
    m_focus = new FocusCard(model, this);
    m_top->addWidget(m_music, 1);
    m_top->addWidget(m_focus, 1);
    column->addLayout(m_top);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(8);
    const auto card = [this, lower]() {
        auto* tile = new kit::Card(this, 17, 0.045);
        tile->setFixedHeight(48);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        lower->addWidget(tile, 1);
        return row;
    };
    const auto lines = [this](QHBoxLayout* row, QLabel*& first, QLabel*& second) {
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        first = kit::plainLabel(QString(), 11, QFont::Medium, Qt::white, this);
        second = kit::plainLabel(QString(), 9, QFont::Normal, kit::grey(), this);
        first->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(first);
        texts->addWidget(second);
        row->addLayout(texts, 1);
    };

    QHBoxLayout* hardware = card();
    m_micSymbol = symbolLabel(this);
    hardware->addWidget(m_micSymbol);
    lines(hardware, m_micLine, m_cameraLine);
    m_mute
        = new kit::SymbolButton(QStringLiteral("speaker.slash"), QStringLiteral("Hardware-Mikrofon umschalten"), this);
    m_mute->setSymbolSize(11);
    connect(m_mute, &QAbstractButton::clicked, this, [this] { m_model.toggleMute(); });
    hardware->addWidget(m_mute);

    QHBoxLayout* power = card();
    m_batterySymbol = symbolLabel(this);
    power->addWidget(m_batterySymbol);
    lines(power, m_powerLine, m_powerDetail);
    column->addLayout(lower);
    column->addStretch(1);

    HardwareMonitor* monitor = &m_model.hardwareMonitor();
    for (auto signal : {&HardwareMonitor::micMutedChanged, &HardwareMonitor::microphoneChanged,
             &HardwareMonitor::micAvailableChanged, &HardwareMonitor::cameraChanged})
        connect(monitor, signal, this, &HomePage::refreshHardware);
    for (auto signal : {&HardwareMonitor::hasBatteryChanged, &HardwareMonitor::batteryChanged,
             &HardwareMonitor::chargingChanged, &HardwareMonitor::devicesChanged})
        connect(monitor, signal, this, &HomePage::refreshPower);
    connect(&m_model.preferences(), &Preferences::valuesChanged, this, &HomePage::arrange);
    arrange();
    refreshHardware();
    refreshPower();
}

bool HomePage::stacked() const
{
    return m_top->direction() == QBoxLayout::TopToBottom;
}

void HomePage::arrange()
{
    const bool tall = m_model.preferences().values().layout == PanelLayout::tall;
    m_top->setDirection(tall ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void HomePage::refreshHardware()
{
    const HardwareMonitor& hw = m_model.hardwareMonitor();
    setSymbol(m_micSymbol, home::micSymbol(hw.micMuted()), home::micColour(hw.microphone()));
    m_micLine->setText(home::micLine(hw.micMuted(), hw.microphone()));
    m_cameraLine->setText(home::cameraLine(hw.camera()));
    m_mute->setVisible(hw.micAvailable());
}

void HomePage::refreshPower()
{
    const HardwareMonitor& hw = m_model.hardwareMonitor();
    setSymbol(m_batterySymbol, StatusRow::batterySymbol(hw.charging()), kit::accent());
    m_powerLine->setText(home::powerLine(hw.hasBattery(), hw.battery()));
    m_powerDetail->setText(home::powerDetail(hw.devices(), hw.charging()));
}

} // namespace kestrum
