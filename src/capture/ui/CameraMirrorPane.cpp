// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ui/CameraMirrorPane.h"

#include "capture/CameraMirror.h"
#include "capture/ui/MirrorPreview.h"
#include "model/Model.h"
#include "platform/SettingsLinks.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kestrum {

CameraMirrorPane::CameraMirrorPane(Model& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_camera(new CameraMirror(model.platform().cameras, model.platform().scheduler, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_preview = new MirrorPreview(this);
    auto* overlay = new QVBoxLayout(m_preview);
    overlay->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new QWidget(m_preview);
    auto* stack = new QVBoxLayout(m_placeholder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addStretch(1);
    m_progress = new QProgressBar(m_placeholder);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(56, 6);
    m_progress->setAccessibleName(QStringLiteral("Kamera wird gestartet"));
    stack->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_symbol = new QLabel(m_placeholder);
    m_symbol->setPixmap(
        kit::symbolPixmap(QStringLiteral("person.crop.rectangle"), kit::accent(), 28, devicePixelRatioF()));
    m_symbol->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_caption = kit::plainLabel(QString(), 12, QFont::Normal, Qt::white, m_placeholder);
    m_caption->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_caption, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    overlay->addWidget(m_placeholder);
    column->addWidget(m_preview, 1);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_status = new kit::ClampedText(m_camera->status(), 10, 2, this);
    m_status->setColour(kit::grey());
    m_status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_status, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    m_toggle = new kit::TextButton(QStringLiteral("Spiegel starten"), 11, this);
    m_toggle->setColour(kit::accent());
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
    column->addLayout(row);

    m_privacy = new kit::TextButton(QStringLiteral("Kamerafreigabe öffnen"), 10, this);
    m_privacy->setColour(kit::accent());
    column->addWidget(m_privacy, 0, Qt::AlignHCenter);

    QLabel* note = kit::plainLabel(QStringLiteral("Nur Live-Vorschau · kein Mikrofon · keine Speicherung oder "
                                                  "Übertragung. Beim Verlassen wird die Kamera ausgeschaltet."),
        9, QFont::Normal, kit::grey(), this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);

    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        if (m_camera->running() || m_camera->starting())
            m_camera->stop();
        else
            m_camera->start();
    });
    // The settings pane opens beside the panel, which stays open.
    connect(m_privacy, &QAbstractButton::clicked, this,
        [this] { m_model.platform().settingsLinks.openAnchor(QStringLiteral("Privacy_Camera")); });
    connect(&m_camera->session(), &CameraSession::frame, this, [this](const QImage& image) {
        if (m_camera->running())
            m_preview->setFrame(image);
    });
    for (auto changed : {&CameraMirror::runningChanged, &CameraMirror::startingChanged, &CameraMirror::statusChanged,
             &CameraMirror::deniedChanged})
        connect(m_camera, changed, this, &CameraMirrorPane::refresh);
    SessionEvents& events = model.platform().sessionEvents;
    connect(&events, &SessionEvents::willSleep, m_camera, &CameraMirror::stop);
    connect(&events, &SessionEvents::sessionResignedActive, m_camera, &CameraMirror::stop);
    refresh();
}

CameraMirrorPane::~CameraMirrorPane()
{
    m_camera->stop();
}

void CameraMirrorPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_camera->stop();
}

void CameraMirrorPane::refresh()
{
    const bool running = m_camera->running();
    const bool starting = m_camera->starting();
    if (!running)
        m_preview->setFrame(QImage());
    m_placeholder->setVisible(!running);
    m_progress->setVisible(starting);
    m_symbol->setVisible(!starting);
    m_caption->setText(starting ? QStringLiteral("Kamera wird gestartet …") : QStringLiteral("Dein Kameraspiegel"));
    m_status->setText(m_camera->status());
    const QString label = running || starting ? QStringLiteral("Stoppen") : QStringLiteral("Spiegel starten");
    m_toggle->setText(label);
    m_toggle->setAccessibleName(label);
    m_toggle->updateGeometry();
    m_privacy->setVisible(m_camera->denied());
}

} // namespace kestrum
