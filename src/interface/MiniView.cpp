// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/MiniView.h"

#include "core/FocusTimer.h"
#include "core/HardwareMonitor.h"
#include "interface/HomePage.h"
#include "media/MediaPlayback.h"
#include "media/ui/SongArtwork.h"
#include "model/Model.h"
#include "productivity/Productivity.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrum {

QString MiniView::title(const QString& song, const QString& mediaApp)
{
    return mediaApp.isEmpty() ? QStringLiteral("Kestrum") : song;
}

QString MiniView::status(bool hasBattery, qint64 battery, bool microphone)
{
    if (!hasBattery)
        return QStringLiteral("Alles griffbereit");
    return QStringLiteral("Akku ") + QString::number(battery) + QStringLiteral(" % · ")
        + (microphone ? QStringLiteral("Mikrofon aktiv") : QStringLiteral("Mikrofon bereit"));
}

MiniView::MiniView(Model& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_title(new kit::ElidedLabel(this))
    , m_status(kit::plainLabel(QString(), 9, QFont::Normal, kit::grey(), this))
    , m_focus(new kit::TextButton(QString(), 12, this))
    , m_search(new kit::SymbolButton(QStringLiteral("magnifyingglass"), QStringLiteral("Mac durchsuchen"), this))
    , m_expand(new kit::SymbolButton(
          QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("Übersicht ausklappen"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_artwork = new SongArtwork(model.artwork(), 24, this);
    titleRow->addWidget(m_artwork);
    // A long song title ends in an ellipsis instead of a cut glyph.
    m_title->setFont(kit::font(12, QFont::Medium));
    kit::setLabelColour(m_title, Qt::white);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(m_title, 1);
    texts->addLayout(titleRow);
    texts->addWidget(m_status);
    row->addLayout(texts, 1);

    m_focus->setColour(kit::accent());
    kit::setHelp(m_focus, QStringLiteral("Fokus starten / pausieren"));
    connect(m_focus, &QAbstractButton::clicked, this, [this] { m_model.toggleTimer(); });
    row->addWidget(m_focus);
    connect(m_search, &QAbstractButton::clicked, this, [this] { m_model.setPage(Page::search); });
    row->addWidget(m_search);
    connect(m_expand, &QAbstractButton::clicked, this, [this] {
        m_model.productivity().setMini(false);
        if (m_model.resize)
            m_model.resize();
    });
    row->addWidget(m_expand);

    for (auto signal : {&MediaPlayback::songChanged, &MediaPlayback::appChanged})
        connect(&m_model.mediaPlayback(), signal, this, &MiniView::refresh);
    for (auto signal : {&FocusTimer::runningChanged, &FocusTimer::secondsChanged})
        connect(&m_model.focusTimer(), signal, this, &MiniView::refresh);
    for (auto signal :
        {&HardwareMonitor::hasBatteryChanged, &HardwareMonitor::batteryChanged, &HardwareMonitor::microphoneChanged})
        connect(&m_model.hardwareMonitor(), signal, this, &MiniView::refresh);
    refresh();
}

void MiniView::refresh()
{
    m_title->setText(title(m_model.mediaPlayback().song(), m_model.mediaPlayback().app()));
    const HardwareMonitor& hw = m_model.hardwareMonitor();
    m_status->setText(status(hw.hasBattery(), hw.battery(), hw.microphone()));
    m_focus->setText(m_model.timeText());
    m_focus->setSymbol(kit::playSymbol(m_model.focusTimer().running()));
    m_focus->updateGeometry();
}

} // namespace kestrum
