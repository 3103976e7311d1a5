// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/ui/OnboardingPane.h"

#include "core/ShortcutController.h"
#include "media/MediaPlayback.h"
#include "model/Model.h"
#include "setup/OnboardingState.h"
#include "setup/PermissionStore.h"
#include "setup/ui/AutomationPermissions.h"
#include "setup/ui/PermissionRefresh.h"
#include "ui/kit/Card.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"
#include "weather/WeatherStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>

namespace kestrum {

namespace {

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A text of the steps that wraps onto as many lines as it needs.
QLabel* wrapped(
    const QString& text, int points, const QColor& colour, QWidget* parent, QFont::Weight weight = QFont::Normal)
{
    QLabel* label = kit::wrappedLabel(text, points, weight, colour, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A row of standard buttons, each with its action.
// A button without an action is left out.
QHBoxLayout* buttonRow(QWidget* step, std::initializer_list<std::pair<QString, std::function<void()>>> buttons)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const auto& [title, action] : buttons) {
        if (!action)
            continue;
        auto* button = new kit::PushButton(title, 12, step);
        QObject::connect(button, &QAbstractButton::clicked, step, action);
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}

// Opens a settings pane; nothing where this desktop has no such pane, so its button is left out.
std::function<void()> settingsOpener(Model& model, const QString& anchor)
{
    if (!model.hasPermissionSettings(anchor))
        return {};
    return [&model, anchor] { model.openPermissionSettings(anchor); };
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// --- OnboardingProgress

OnboardingProgress::OnboardingProgress(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStep(0);
}

void OnboardingProgress::setStep(int step)
{
    m_lit = std::clamp(step, 0, kSteps - 1) + 1;
    setAccessibleName(OnboardingPane::progressLabel(step));
    update();
}

void OnboardingProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr double gap = 5.0;
    const double w = (width() - gap * (kSteps - 1)) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        const QRectF r(i * (w + gap), 0.0, w, height());
        p.fillPath(rounded(r, r.height() / 2.0), i < m_lit ? kit::accent() : kit::white(0.10));
    }
}

// --- PermissionStatus

PermissionStatus::PermissionStatus(QString ready, QString missing, QWidget* parent)
    : QWidget(parent)
    , m_ready(std::move(ready))
    , m_missing(std::move(missing))
    , m_symbol(new QLabel(this))
    , m_text(kit::plainLabel(QString(), 12, QFont::DemiBold, Qt::white, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(13, 13, 13, 13);
    row->setSpacing(7);
    m_symbol->setFixedSize(14, 14);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setGranted(false);
}

void PermissionStatus::setGranted(bool granted)
{
    m_granted = granted;
    const QColor& ink = granted ? kit::accent() : QColor(Qt::white);
    m_symbol->setPixmap(
        kit::symbolPixmap(granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.dashed"), ink, 14,
            devicePixelRatioF()));
    m_text->setText(text());
    kit::setLabelColour(m_text, ink);
}

QString PermissionStatus::text() const
{
    return m_granted ? m_ready : m_missing;
}

void PermissionStatus::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(rounded(QRectF(rect()), 12.0), kit::white(0.05));
}

// --- OnboardingPane

const std::array<QString, 6> OnboardingPane::kTitles = {
    QStringLiteral("Willkommen in deiner Notch."),
    QStringLiteral("Befehle deiner Apps."),
    QStringLiteral("Deine Musik, direkt hier."),
    QStringLiteral("Deine Stadt. Dein Wetter."),
    QStringLiteral("Momente festhalten."),
    QStringLiteral("Alles bereit für deinen Mac."),
};

const std::array<QString, 6> OnboardingPane::kSubtitles = {
    QStringLiteral("Ein kurzer Rundgang – du entscheidest, was du aktivierst."),
    QStringLiteral("Command halten zeigt die Menü-Kurzbefehle der aktiven App."),
    QStringLiteral("Cover, Wiedergabe und Songposition für Spotify und Apple Music."),
    QStringLiteral("Nutze deinen Standort oder wähle eine Stadt ohne Standortfreigabe."),
    QStringLiteral("Screenshots und Bildschirmvideos über das Kamerasymbol."),
    QStringLiteral("Diese Handgriffe machen Kestrum im Alltag schnell."),
};

OnboardingPane::Bar OnboardingPane::barFor(int step)
{
    Bar bar;
    bar.back = step >= 1;
    bar.caption = step >= 1 && step <= 4;
    if (step == 0) {
        bar.primary = QStringLiteral("Los geht’s");
    } else if (step >= 1 && step <= 4) {
        bar.primary = QStringLiteral("Weiter");
    } else {
        bar.primary = QStringLiteral("Kestrum starten");
        bar.finishes = true;
    }
    return bar;
}

QString OnboardingPane::counterText(int step)
{
    return QString::number(step + 1) + QStringLiteral(" / ") + QString::number(OnboardingProgress::kSteps);
}

QString OnboardingPane::progressLabel(int step)
{
    return QStringLiteral("Einführung, Schritt ") + QString::number(step + 1) + QStringLiteral(" von ")
        + QString::number(OnboardingProgress::kSteps);
}

QString OnboardingPane::tourClipboardTitle(HistoryShortcut shortcut)
{
    const QString label = shortcut == HistoryShortcut::off ? QStringLiteral("Aus") : shortcutLabel(shortcut);
    return label + QStringLiteral(" · Copy-Verlauf");
}

void OnboardingPane::requestScreenCapture(Model& model)
{
    if (model.close)
        model.close();
    model.platform().screenCapture.request();
    model.refreshPermissions();
    if (!model.permissions().screenCapture())
        model.openPermissionSettings(QStringLiteral("Privacy_ScreenCapture"));
}

OnboardingPane::OnboardingPane(Model& model, std::function<QWidget*(QWidget* parent)> weatherPane, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(model.onboarding())
    , m_permissions(model.permissions())
    , m_weatherPane(std::move(weatherPane))
{
    auto* page = column(this, 15);
    page->setContentsMargins(24, 8, 24, 22);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    QLabel* brand = kit::plainLabel(QStringLiteral("KESTRUM"), 10, QFont::Bold, kit::accent(), this);
    QFont brandFont = brand->font();
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    brand->setFont(brandFont);
    header->addWidget(brand, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_counter = kit::plainLabel(QString(), 10, QFont::Normal, kit::grey(), this);
    QFont mono = m_counter->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_counter->setFont(mono);
    header->addWidget(m_counter, 0, Qt::AlignVCenter);
    auto* skip = new kit::TextButton(QStringLiteral("Später einrichten"), 10, this);
    skip->setColour(kit::grey());
    m_skip = skip;
    header->addWidget(m_skip, 0, Qt::AlignVCenter);
    connect(m_skip, &QAbstractButton::clicked, &m_model, &Model::finishWelcome);
    page->addLayout(header);

    m_progress = new OnboardingProgress(this);
    page->addWidget(m_progress);

    // Heading.
    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    m_title = kit::plainLabel(QString(), 24, QFont::DemiBold, Qt::white, this);
    heading->addWidget(m_title);
    m_subtitle = wrapped(QString(), 12, kit::grey(), this);
    heading->addWidget(m_subtitle);
    page->addLayout(heading);

    // The step's content goes here, taking the remaining height.
    page->addStretch(1);

    // Bottom bar: the back button, a stretch, the caption and the primary button.
    m_bar = new QHBoxLayout;
    m_bar->setSpacing(10);
    m_bar->addStretch(1);
    m_caption = kit::plainLabel(QStringLiteral("Optional · später änderbar"), 10, QFont::Normal, kit::grey(), this);
    m_bar->addWidget(m_caption, 0, Qt::AlignVCenter);
    page->addLayout(m_bar);

    connect(&m_state, &OnboardingState::stepChanged, this, &OnboardingPane::showStep);
    showStep();
}

void OnboardingPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model.refreshPermissions();
}

void OnboardingPane::showStep()
{
    const int step = m_state.step();
    if (step == m_shownStep)
        return;
    m_shownStep = step;
    const int index = std::clamp(step, 0, 5);
    m_counter->setText(counterText(step));
    m_progress->setStep(step);
    m_title->setText(kTitles[size_t(index)]);
    m_subtitle->setText(kSubtitles[size_t(index)]);
    m_caption->setVisible(barFor(step).caption);
    buildButtons(step);

    auto* page = static_cast<QVBoxLayout*>(layout());
    // The content sits between the heading (index 2) and the bottom bar.
    const int slot = 3;
    if (m_content) {
        page->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    } else {
        // The first time the stretch held the place.
        delete page->takeAt(slot);
    }
    m_content = stepContent(step);
    // Whatever height the page has left goes to the content.
    m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    page->insertWidget(slot, m_content, 1);
}

void OnboardingPane::buildButtons(int step)
{
    const Bar bar = barFor(step);
    const QWidget* focused = window()->focusWidget();
    const bool onBack = m_back && focused == m_back;
    const bool onPrimary = m_primary && focused == m_primary;
    // A press through an assistive tool leaves the keyboard where it was, maybe in the old step.
    const bool inContent = m_content && focused && m_content->isAncestorOf(focused);
    QPointer<QAbstractButton> oldBack = m_back;
    QPointer<QAbstractButton> oldPrimary = m_primary;

    auto* back = new kit::TextButton(QStringLiteral("Zurück"), 12, this);
    back->setColour(kit::grey());
    back->setVisible(bar.back);
    connect(back, &QAbstractButton::clicked, this, [this] { m_state.setStep(m_state.step() - 1); });
    auto* primary = new kit::PushButton(bar.primary, 12, this);
    primary->setAccessibleName(bar.primary);
    // The step it stands on, as the progress row says it.
    primary->setAccessibleDescription(progressLabel(step));
    primary->setFill(kit::accent());
    primary->setTint(Qt::black);
    primary->setMinimumHeight(28);
    connect(primary, &QAbstractButton::clicked, this, [this] {
        if (barFor(m_state.step()).finishes)
            m_model.finishWelcome();
        else
            m_state.setStep(m_state.step() + 1);
    });
    m_bar->insertWidget(0, back, 0, Qt::AlignVCenter);
    m_bar->addWidget(primary, 0, Qt::AlignVCenter);
    m_back = back;
    m_primary = primary;
    if (onBack || onPrimary || inContent) {
        primary->show();
        back->setVisible(bar.back);
        QWidget* target = onBack && bar.back ? static_cast<QWidget*>(back) : primary;
        kit::KeyboardFocus::focusControl(target, Qt::OtherFocusReason);
    }
    // The old ones go later: one of them may be the sender of this step change.
    for (QAbstractButton* old : {oldBack.data(), oldPrimary.data()}) {
        if (!old)
            continue;
        m_bar->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

QWidget* OnboardingPane::stepContent(int step)
{
    switch (step) {
    case 0:
        return scrolled(welcome());
    case 1:
        return scrolled(commands());
    case 2:
        return scrolled(music());
    case 3:
        return m_weatherPane(this);
    case 4:
        return scrolled(capture());
    default:
        return scrolled(tour());
    }
}

QScrollArea* OnboardingPane::scrolled(QWidget* content)
{
    auto* area = new QScrollArea(this);
    kit::makeQuietScrollArea(area);
    // The content stands at the top; room for the bar at the right.
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* layout = column(holder, 0);
    layout->setContentsMargins(0, 0, 10, 0);
    content->setParent(holder);
    layout->addWidget(content);
    layout->addStretch(1);
    area->setWidget(holder);
    return area;
}

QWidget* OnboardingPane::tip(const QString& symbol, const QString& title, const QString& detail)
{
    auto* tip = new QWidget(this);
    auto* row = new QHBoxLayout(tip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* icon = new QLabel(tip);
    icon->setFixedWidth(25);
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    icon->setPixmap(kit::symbolPixmap(symbol, kit::accent(), 18, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = column(nullptr, 4);
    QLabel* heading = wrapped(title, 12, Qt::white, tip, QFont::DemiBold);
    heading->setObjectName(QStringLiteral("tipTitle"));
    text->addWidget(heading);
    text->addWidget(wrapped(detail, 11, kit::grey(), tip));
    row->addLayout(text, 1);
    return tip;
}

QLabel* OnboardingPane::tipTitle(QWidget* tip) const
{
    return tip->findChild<QLabel*>(QStringLiteral("tipTitle"));
}

PermissionStatus* OnboardingPane::permissionStatus(
    bool (PermissionStore::*granted)() const, void (PermissionStore::*changed)(), QString ready, QString missing)
{
    auto* status = new PermissionStatus(std::move(ready), std::move(missing), this);
    const auto follow = [this, status, granted] { status->setGranted((m_permissions.*granted)()); };
    connect(&m_permissions, changed, status, follow);
    follow();
    return status;
}

QWidget* OnboardingPane::welcome()
{
    auto* step = new QWidget(this);
    auto* layout = column(step, 18);

    auto* card = new kit::Card(step, 18, 0.045);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(18, 18, 18, 18);
    cardRow->setSpacing(18);
    auto* symbol = new QLabel(card);
    symbol->setPixmap(
        kit::symbolPixmap(QStringLiteral("rectangle.topthird.inset.filled"), kit::accent(), 48, devicePixelRatioF()));
    cardRow->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* cardText = column(nullptr, 7);
    cardText->addWidget(
        wrapped(QStringLiteral("Kleiner Platz. Viele Möglichkeiten."), 16, Qt::white, card, QFont::Medium));
    cardText->addWidget(
        wrapped(QStringLiteral("Musik, Fokuszeit, Dateien, schnelle Notizen und dein Copy-Verlauf – nur "
                               "eine Mausbewegung entfernt."),
            12, kit::grey(), card));
    cardRow->addLayout(cardText, 1);
    layout->addWidget(card);

    layout->addWidget(tip(QStringLiteral("cursorarrow"), QStringLiteral("Maus auf die Notch"),
        QStringLiteral("Öffnet automatisch. Beim Verlassen klappt sie wieder ein; die Stecknadel hält sie offen.")));
    layout->addWidget(tip(QStringLiteral("hand.raised"), QStringLiteral("Deine Freigaben, deine Wahl"),
        QStringLiteral("Wir erklären jede Berechtigung vor dem Öffnen des macOS-Dialogs. Du kannst jeden Schritt "
                       "überspringen.")));
    return step;
}

QWidget* OnboardingPane::commands()
{
    auto* step = new QWidget(this);
    auto* layout = column(step, 14);
    layout->addWidget(permissionStatus(&PermissionStore::accessibility, &PermissionStore::accessibilityTrustChanged,
        QStringLiteral("Bedienungshilfen freigegeben"), QStringLiteral("Bedienungshilfen noch nicht freigegeben")));
    layout->addWidget(
        wrapped(QStringLiteral("macOS schützt die Menüs anderer Apps. Erlaube Kestrum unter Datenschutz & "
                               "Sicherheit → Bedienungshilfen den Zugriff, damit es deren Kurzbefehle "
                               "lesen kann."),
            12, kit::grey(), step));
    layout->addLayout(buttonRow(step,
        {
            {QStringLiteral("Berechtigung öffnen"), [this] { m_model.accessibility(); }},
            {QStringLiteral("Aktuelle App im Finder zeigen"), [this] { m_model.revealCurrentApp(); }},
        }));
    layout->addWidget(new PermissionRefresh(m_model, m_permissions, step));
    QLabel* note = wrapped(QStringLiteral("Beim Wechsel von einer älteren Testversion kann macOS eine neue Freigabe "
                                          "verlangen. Füge dann die aktuelle Kestrum-App hinzu. Vorhandene Freigaben "
                                          "werden automatisch geprüft."),
        11, kit::grey(), step);
    const auto followNote = [this, note] { note->setVisible(!m_permissions.accessibility()); };
    connect(&m_permissions, &PermissionStore::accessibilityTrustChanged, note, followNote);
    followNote();
    layout->addWidget(note);
    layout->addWidget(tip(QStringLiteral("command"), QStringLiteral("So verwendest du es"),
        QStringLiteral("Eine andere App aktivieren, Command kurz halten und die Befehle ansehen. Beim Loslassen "
                       "schließt die Übersicht.")));
    return step;
}

QWidget* OnboardingPane::music()
{
    auto* step = new QWidget(this);
    auto* layout = column(step, 14);
    layout->addWidget(new AutomationPermissions(m_permissions, step));
    layout->addWidget(wrapped(QStringLiteral("Öffne Spotify oder Apple Music, um die Freigabe zu prüfen. Ein laufender "
                                             "Song ist dafür nicht nötig. Audio verbinden fragt nur noch fehlende "
                                             "Freigaben an."),
        12, kit::grey(), step));
    layout->addLayout(buttonRow(step,
        {
            {QStringLiteral("Audio verbinden"),
                [this] {
                    // Through the setter also when it is on already: it stores the setting and
                    // asks for a poll.
                    m_model.mediaPlayback().setEnabled(true);
                    m_model.refreshMedia();
                }},
            {QStringLiteral("Automation öffnen"), settingsOpener(m_model, QStringLiteral("Privacy_Automation"))},
        }));
    QLabel* status = wrapped(m_model.mediaPlayback().status(), 11, kit::grey(), step);
    connect(&m_model.mediaPlayback(), &MediaPlayback::statusChanged, status,
        [this, status] { status->setText(m_model.mediaPlayback().status()); });
    layout->addWidget(status);
    layout->addWidget(new PermissionRefresh(m_model, m_permissions, step));
    layout->addWidget(tip(QStringLiteral("music.note"), QStringLiteral("Cover und Zeitleiste"),
        QStringLiteral("Spule mit ±10 oder ±30 Sekunden oder ziehe die Songposition. Andere Apps und Browser-Player "
                       "werden nicht gesteuert.")));
    return step;
}

QWidget* OnboardingPane::capture()
{
    auto* step = new QWidget(this);
    auto* layout = column(step, 14);
    layout->addWidget(permissionStatus(&PermissionStore::screenCapture, &PermissionStore::screenCaptureChanged,
        QStringLiteral("Bildschirmaufnahme freigegeben"), QStringLiteral("Bildschirmaufnahme in macOS einrichten")));
    layout->addWidget(
        wrapped(QStringLiteral("Für Bildschirmfotos und Videos kann macOS eine Freigabe unter Datenschutz "
                               "& Sicherheit → Bildschirmaufnahme verlangen. Es wird nur aufgenommen, "
                               "wenn du die Funktion startest und einen Bereich auswählst."),
            12, kit::grey(), step));
    layout->addLayout(buttonRow(step,
        {
            {QStringLiteral("Freigabe anfragen"), [this] { requestScreenCapture(m_model); }},
            {QStringLiteral("Systemeinstellungen öffnen"),
                settingsOpener(m_model, QStringLiteral("Privacy_ScreenCapture"))},
        }));
    layout->addWidget(new PermissionRefresh(m_model, m_permissions, step));
    layout->addWidget(tip(QStringLiteral("camera.viewfinder"), QStringLiteral("So nimmst du etwas auf"),
        QStringLiteral("Kamerasymbol → Screenshot oder Video → Speicherort → Bereich wählen. Videos in der "
                       "macOS-Leiste starten und über Stopp beenden.")));
    layout->addWidget(
        wrapped(QStringLiteral("Ein Mikrofon ist nur nötig, wenn du Ton aufnehmen möchtest. Wähle es dann "
                               "in den Optionen der macOS-Aufnahmeleiste; dafür fragt macOS separat nach."),
            11, kit::grey(), step));
    return step;
}

QWidget* OnboardingPane::tour()
{
    auto* step = new QWidget(this);
    auto* layout = column(step, 13);
    QWidget* history
        = tip(QStringLiteral("doc.on.clipboard"), tourClipboardTitle(m_model.preferences().values().shortcut),
            QStringLiteral("Eintrag anklicken, dann mit Command + V in deiner App einsetzen. Der Kurzbefehl ist in den "
                           "Einstellungen änderbar."));
    QLabel* historyTitle = tipTitle(history);
    connect(&m_model.preferences(), &Preferences::valuesChanged, historyTitle,
        [this, historyTitle] { historyTitle->setText(tourClipboardTitle(m_model.preferences().values().shortcut)); });
    layout->addWidget(history);
    layout->addWidget(tip(QStringLiteral("tray.and.arrow.down"), QStringLiteral("Ziehen, ablegen, teilen"),
        QStringLiteral("Dateien auf die Notch ziehen. In der Ablage wiederfinden oder über AirDrop weitergeben.")));
    layout->addWidget(tip(QStringLiteral("timer"), QStringLiteral("Fokus und schnelle Werkzeuge"),
        QStringLiteral("5 bis 60 Minuten Fokus, Apps und Dateien suchen, Notizen schreiben und Arbeitsbereiche "
                       "öffnen.")));
    layout->addWidget(tip(QStringLiteral("slider.horizontal.3"), QStringLiteral("Deine Form wählen"),
        QStringLiteral("Breit, kompakt oder hoch: unter Einstellungen → Ansicht. Dort lässt sich auch diese Einführung "
                       "erneut starten.")));
    return step;
}

} // namespace kestrum
