// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ui/CapturePane.h"

#include "capture/CaptureKind.h"
#include "capture/CaptureRunner.h"
#include "capture/ui/CameraMirrorPane.h"
#include "model/Model.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kestrum {

CaptureButton::CaptureButton(const QString& symbol, const QString& name, const QString& detail, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(name);
    setAccessibleName(name);
    setAccessibleDescription(detail);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(kit::symbolPixmap(symbol, kit::accent(), 23, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignLeft);
    column->addWidget(kit::plainLabel(name, 13, QFont::DemiBold, Qt::white, this), 0, Qt::AlignLeft);
    column->addWidget(kit::plainLabel(detail, 10, QFont::Normal, kit::grey(), this), 0, Qt::AlignLeft);
}

void CaptureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(ground, kit::white(isDown() ? 0.09 : 0.05));
}

CapturePane::CapturePane(Model& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_picker = new kit::SegmentedControl({QStringLiteral("Bildschirm"), QStringLiteral("Kameraspiegel")}, this);
    m_picker->setAccessibleName(QStringLiteral("Aufnahme oder Spiegel"));
    column->addWidget(m_picker);
    connect(m_picker, &kit::SegmentedControl::currentChanged, this, [this](int index) { setShowMirror(index == 1); });
    connect(&model.captureRunner(), &CaptureRunner::busyChanged, this, &CapturePane::refresh);
    connect(&model.captureRunner(), &CaptureRunner::statusChanged, this, &CapturePane::refresh);
    setShowMirror(false);
}

void CapturePane::setShowMirror(bool show)
{
    m_picker->setCurrent(show ? 1 : 0);
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (show && !m_mirror) {
        // The screen half goes, and with it the camera pane of an earlier switch is long gone.
        delete m_screen;
        m_screen = nullptr;
        m_row = nullptr;
        m_screenshot = m_video = nullptr;
        m_status = nullptr;
        m_permission = nullptr;
        m_mirror = new CameraMirrorPane(m_model, this);
        column->addWidget(m_mirror, 1);
    } else if (!show && !m_screen) {
        // Removing the mirror pane turns its camera off.
        delete m_mirror;
        m_mirror = nullptr;
        m_screen = new QScrollArea(this);
        m_screen->setFrameShape(QFrame::NoFrame);
        m_screen->setWidgetResizable(true);
        m_screen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_screen->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        kit::styleScrollBar(m_screen->verticalScrollBar());
        m_screen->viewport()->setAutoFillBackground(false);
        m_screen->setWidget(screenCapture());
        column->addWidget(m_screen, 1);
        refresh();
    }
}

CaptureButton* CapturePane::button(CaptureKind kind) const
{
    return kind == CaptureKind::screenshot ? m_screenshot : m_video;
}

QWidget* CapturePane::screenCapture()
{
    auto* half = new QWidget;
    half->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(half);
    stack->setContentsMargins(0, 4, 0, 4);
    stack->setSpacing(16);

    m_row = new QWidget(half);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_screenshot = captureButton(
        CaptureKind::screenshot, QStringLiteral("camera"), QStringLiteral("Bereich oder Fenster · PNG"));
    m_video
        = captureButton(CaptureKind::video, QStringLiteral("record.circle"), QStringLiteral("Bildschirmbereich · MOV"));
    row->addWidget(m_screenshot, 1, Qt::AlignVCenter);
    row->addWidget(m_video, 1, Qt::AlignVCenter);
    stack->addWidget(m_row);

    QLabel* where = kit::plainLabel(
        QStringLiteral("Speicherort wählen, danach den Bereich markieren. Kestrum blendet sich währenddessen aus. "
                       "Fertige Dateien landen zusätzlich in deiner Ablage und lassen sich per AirDrop teilen."),
        11, QFont::Normal, kit::grey(), half);
    where->setWordWrap(true);
    stack->addWidget(where);

    auto* stopLine = new QWidget(half);
    auto* stopRow = new QHBoxLayout(stopLine);
    stopRow->setContentsMargins(0, 0, 0, 0);
    stopRow->setSpacing(6);
    auto* stopIcon = new QLabel(stopLine);
    stopIcon->setPixmap(kit::symbolPixmap(QStringLiteral("stop.circle"), Qt::white, 13, devicePixelRatioF()));
    stopRow->addWidget(stopIcon, 0, Qt::AlignTop);
    QLabel* stopText = kit::plainLabel(QStringLiteral("Aufnahmen über Stopp in der macOS-Menüleiste beenden."), 11,
        QFont::Normal, Qt::white, stopLine);
    stopText->setWordWrap(true);
    stopRow->addWidget(stopText, 1);
    stack->addWidget(stopLine);

    QLabel* bar
        = kit::plainLabel(QStringLiteral("In der macOS-Leiste den Bereich wählen und Aufnahme starten. Mikrofon "
                                         "und Timer findest du unter Optionen. Escape bricht die Auswahl ab."),
            10, QFont::Normal, kit::grey(), half);
    bar->setWordWrap(true);
    stack->addWidget(bar);

    m_status = kit::plainLabel(QString(), 11, QFont::Normal, kit::accent(), half);
    m_status->setWordWrap(true);
    // The path under which a recording stayed can be copied from here.
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setObjectName(QStringLiteral("captureStatus"));
    stack->addWidget(m_status);

    // Left out where this desktop has no such pane.
    const QString anchor = QStringLiteral("Privacy_ScreenCapture");
    if (m_model.hasPermissionSettings(anchor)) {
        m_permission = new kit::TextButton(QStringLiteral("Berechtigung für Bildschirmaufnahme öffnen"), 11, half);
        m_permission->setColour(Qt::white);
        connect(m_permission, &QAbstractButton::clicked, this, [this, anchor] { m_model.openPermissionSettings(anchor); });
        stack->addWidget(m_permission, 0, Qt::AlignLeft);
    }
    stack->addStretch(1);
    return half;
}

CaptureButton* CapturePane::captureButton(CaptureKind kind, const QString& icon, const QString& detail)
{
    auto* button = new CaptureButton(icon, capture::name(kind), detail, m_row);
    connect(button, &QAbstractButton::clicked, this, [this, kind] { m_model.capture(kind); });
    return button;
}

void CapturePane::refresh()
{
    if (!m_row)
        return;
    const bool busy = m_model.captureRunner().busy();
    m_row->setEnabled(!busy);
    if (busy) {
        auto* faded = new QGraphicsOpacityEffect(m_row);
        faded->setOpacity(0.4);
        m_row->setGraphicsEffect(faded);
    } else {
        m_row->setGraphicsEffect(nullptr);
    }
    const QString& status = m_model.captureRunner().status();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
}

} // namespace kestrum
