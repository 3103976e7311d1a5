// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/MusicCard.h"

#include "media/ArtworkStore.h"
#include "media/MediaMath.h"
#include "media/MediaPlayback.h"
#include "media/ui/SeekSlider.h"
#include "media/ui/SongArtwork.h"
#include "model/Model.h"
#include "ui/kit/Card.h"
#include "ui/kit/CardColumn.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace music {

QString playerText(const QString& mediaApp)
{
    return mediaApp.isEmpty() ? QStringLiteral("MUSIC / SPOTIFY") : mediaApp.toUpper();
}

bool hasDuration(const std::optional<MediaSnapshot>& media)
{
    return media && media->duration > 0.0;
}

double sliderMaximum(const std::optional<MediaSnapshot>& media)
{
    const double duration = media ? media->duration : 0.0;
    return std::max(std::isfinite(duration) ? duration : 0.0, 1.0);
}

std::pair<QString, QString> timeTexts(const std::optional<MediaSnapshot>& media, double elapsed)
{
    if (!hasDuration(media)) {
        const QString none = QStringLiteral("–:––");
        return {none, none};
    }
    return {MediaMath::timestamp(elapsed), MediaMath::timestamp(media->duration)};
}

bool controlsEnabled(bool mediaEnabled, const QString& mediaApp)
{
    return !(mediaEnabled && mediaApp.isEmpty());
}

void Scrub::begin(double songPosition, const std::optional<MediaSnapshot>& media)
{
    position = songPosition;
    track = media ? media->trackID : QString();
    scrubbing = true;
}

std::optional<double> Scrub::move(double value)
{
    position = value;
    if (scrubbing)
        return std::nullopt;
    return value;
}

std::optional<double> Scrub::end(const std::optional<MediaSnapshot>& media)
{
    scrubbing = false;
    if (media && media->trackID == track)
        return position;
    return std::nullopt;
}

} // namespace music

namespace {

// The slider works in milliseconds; QSlider holds integers.
constexpr double kSliderScale = 1000.0;

int sliderUnits(double seconds)
{
    return int(std::clamp(std::lround(seconds * kSliderScale), 0L, long(INT_MAX)));
}

// One line of outside text that ends in an ellipsis where the width runs out; text() keeps all.
class OneLine : public QLabel {
public:
    OneLine(int points, QFont::Weight weight, const QColor& colour, QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(kit::font(points, weight));
        kit::setLabelColour(this, colour);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        QString line = text();
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(line, Qt::ElideRight, width()));
    }
};

const QString kSliderStyle = QStringLiteral(
    "QSlider { background: transparent; }"
    "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: rgba(255,255,255,38); }"
    "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %1; }"
    "QSlider::add-page:horizontal { height: 4px; border-radius: 2px; background: rgba(255,255,255,38); }"
    "QSlider::handle:horizontal { width: 10px; height: 10px; margin: -3px 0; border-radius: 5px; background: %2; }"
    "QSlider::sub-page:horizontal:disabled { background: rgba(255,255,255,38); }"
    "QSlider::handle:horizontal:disabled { background: rgba(255,255,255,60); }"
    "QSlider::handle:horizontal:focus { border: 2px solid %1; width: 8px; height: 8px; }");

} // namespace

MusicCard::MusicCard(Model& model, QWidget* parent)
    : kit::Card(parent, 16, 0.045)
    , m_model(model)
{
    QVBoxLayout* column = kit::cardColumn(this);
    // Header: what plays, and from which player.
    QHBoxLayout* header = kit::cardHeader(this, column, QStringLiteral("waveform"), 10, QStringLiteral("JETZT LÄUFT"));
    m_player = kit::plainLabel(QString(), 9, QFont::Bold, kit::grey(), this);
    header->addWidget(m_player);

    // Track: cover, title and artist.
    auto* track = new QHBoxLayout;
    track->setSpacing(10);
    m_artwork = new SongArtwork(model.artwork(), 40, this);
    track->addWidget(m_artwork);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch(1);
    m_song = new OneLine(13, QFont::DemiBold, Qt::white, this);
    m_artist = new OneLine(10, QFont::Normal, kit::grey(), this);
    texts->addWidget(m_song);
    texts->addWidget(m_artist);
    texts->addStretch(1);
    track->addLayout(texts, 1);
    column->addLayout(track);

    // Position: the slider over the elapsed and total time.
    auto* position = new QWidget(this);
    position->setFixedHeight(32);
    auto* positionColumn = new QVBoxLayout(position);
    positionColumn->setContentsMargins(0, 0, 0, 0);
    positionColumn->setSpacing(0);
    m_slider = new SeekSlider(position);
    m_slider->setAccessibleName(QStringLiteral("Songposition"));
    m_slider->setFixedHeight(16);
    m_slider->setCursor(Qt::PointingHandCursor);
    m_slider->setStyleSheet(kSliderStyle.arg(kit::accent().name(), QColor(Qt::white).name()));
    positionColumn->addWidget(m_slider);
    auto* times = new QHBoxLayout;
    QFont mono = kit::font(9);
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_elapsed = kit::plainLabel(QString(), position);
    m_total = kit::plainLabel(QString(), position);
    for (QLabel* label : {m_elapsed, m_total}) {
        label->setFont(mono);
        kit::setLabelColour(label, kit::grey());
    }
    times->addWidget(m_elapsed);
    times->addStretch(1);
    times->addWidget(m_total);
    positionColumn->addLayout(times);
    column->addWidget(position);

    // Controls: one button that switches the feature on, or the seven transport buttons.
    m_controls = new QWidget(this);
    m_controls->setFixedHeight(28);
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    m_connectRow = new QWidget(m_controls);
    auto* connectRow = new QHBoxLayout(m_connectRow);
    connectRow->setContentsMargins(0, 0, 0, 0);
    m_connect = new kit::TextButton(QStringLiteral("Audio verbinden"), 11, m_connectRow);
    m_connect->setColour(kit::accent());
    m_connect->setFixedHeight(28);
    connect(m_connect, &QAbstractButton::clicked, this, [this] { m_model.mediaPlayback().setEnabled(true); });
    connectRow->addWidget(m_connect);
    connectRow->addStretch(1);
    controls->addWidget(m_connectRow);
    m_transportRow = new QWidget(m_controls);
    auto* transportRow = new QHBoxLayout(m_transportRow);
    transportRow->setContentsMargins(0, 0, 0, 0);
    transportRow->setSpacing(0);
    for (const music::TransportButton& row : music::kTransport) {
        auto* b = new kit::SymbolButton(QString::fromUtf8(row.symbol), QString::fromUtf8(row.help), m_transportRow);
        b->setMinimumSize(0, 28);
        b->setMaximumSize(QWIDGETSIZE_MAX, 28);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setSymbolSize(18);
        b->setSymbol(QString::fromUtf8(row.symbol), row.highlighted ? kit::accent() : kit::white(0.85));
        connect(b, &QAbstractButton::clicked, this, [this, &row] { press(row); });
        transportRow->addWidget(b, 1);
        m_transport.append(b);
    }
    controls->addWidget(m_transportRow);
    column->addWidget(m_controls);
    column->addStretch(1);

    // A drag holds the thumb; a value change without one (assistive input setting the value) seeks
    // at once. The heartbeat moves the slider with its signals blocked, so it never seeks.
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        m_scrub.begin(m_model.mediaPlayback().position(), m_model.mediaPlayback().media());
        refreshPosition();
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (const auto target = m_scrub.move(double(value) / kSliderScale))
            m_model.seek(*target);
        refreshPosition();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (const auto target = m_scrub.end(m_model.mediaPlayback().media()))
            m_model.seek(*target);
        refreshPosition();
    });

    MediaPlayback* playback = &m_model.mediaPlayback();
    for (auto signal : {&MediaPlayback::enabledChanged, &MediaPlayback::appChanged, &MediaPlayback::songChanged,
             &MediaPlayback::artistChanged, &MediaPlayback::playingChanged, &MediaPlayback::mediaChanged})
        connect(playback, signal, this, &MusicCard::refresh);
    connect(playback, &MediaPlayback::positionChanged, this, &MusicCard::refreshPosition);
    refresh();
}

void MusicCard::press(const music::TransportButton& button)
{
    switch (button.kind) {
    case music::Transport::seek:
        m_model.seek(m_model.mediaPlayback().position() + button.offset);
        break;
    case music::Transport::previous:
        m_model.mediaAction(QStringLiteral("previous track"));
        break;
    case music::Transport::playPause:
        m_model.mediaAction(QStringLiteral("playpause"));
        break;
    case music::Transport::next:
        m_model.mediaAction(QStringLiteral("next track"));
        break;
    }
}

void MusicCard::refresh()
{
    const auto& media = m_model.mediaPlayback().media();
    m_player->setText(music::playerText(m_model.mediaPlayback().app()));
    m_song->setText(m_model.mediaPlayback().song());
    kit::setToolTipText(m_song, m_model.mediaPlayback().song());
    m_artist->setText(m_model.mediaPlayback().artist());
    kit::setToolTipText(m_artist, m_model.mediaPlayback().artist());
    m_song->update();
    m_artist->update();

    const bool enabled = m_model.mediaPlayback().enabled();
    m_connectRow->setVisible(!enabled);
    m_transportRow->setVisible(enabled);
    m_controls->setEnabled(music::controlsEnabled(enabled, m_model.mediaPlayback().app()));
    const bool duration = music::hasDuration(media);
    for (qsizetype i = 0; i < m_transport.size(); ++i) {
        const music::TransportButton& row = music::kTransport[i];
        if (row.kind == music::Transport::playPause)
            m_transport[i]->setSymbol(kit::playSymbol(m_model.mediaPlayback().playing()), kit::accent());
        m_transport[i]->setEnabled(row.kind != music::Transport::seek || duration);
    }
    refreshPosition();
}

void MusicCard::refreshPosition()
{
    const auto& media = m_model.mediaPlayback().media();
    const double elapsed = m_scrub.elapsed(m_model.mediaPlayback().position());
    m_slider->setEnabled(music::hasDuration(media));
    if (!m_scrub.scrubbing) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setRange(0, sliderUnits(music::sliderMaximum(media)));
        m_slider->setValue(sliderUnits(elapsed));
    }
    const auto [shown, total] = music::timeTexts(media, elapsed);
    m_elapsed->setText(shown);
    m_total->setText(total);
}

} // namespace kestrum
