// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Model.h"

#include "capture/CaptureRunner.h"
#include "core/ClipboardArchive.h"
#include "core/ClipboardHistory.h"
#include "core/FocusTimer.h"
#include "core/HardwareMonitor.h"
#include "core/InteractionLocks.h"
#include "core/MenuCommands.h"
#include "core/Preferences.h"
#include "core/Shelf.h"
#include "media/ArtworkStore.h"
#include "media/MediaPlayback.h"
#include "media/TrackToastSettings.h"
#include "menubar/MenuBarApps.h"
#include "productivity/Productivity.h"
#include "setup/LoginItemStore.h"
#include "setup/OnboardingState.h"
#include "setup/PermissionStore.h"
#include "weather/WeatherStore.h"

#include <QPointer>
#include <QTimer>

namespace kestrum {

namespace {

const QString kNoticesKey = QStringLiteral("notices.v1");
const QString kLastPageKey = QStringLiteral("lastPage");

constexpr double kMessageSeconds = 6.0;

} // namespace

Model::Model(const Platform& platform, std::shared_ptr<Defaults> defaults, bool startServices,
    std::shared_ptr<Pasteboard> clipboard, const QString& historyPath, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_defaults(std::move(defaults))
    , m_clipboard(std::move(clipboard))
{
    // The stores, in their fixed order; the history takes the pasteboard's change count after the
    // weather store and before the productivity store.
    m_permissions = std::make_unique<PermissionStore>(
        m_platform.accessibility, m_platform.screenCapture, m_platform.automation, m_platform.clock, m_platform.queues);
    m_loginItem = std::make_unique<LoginItemStore>(m_platform.loginItems);
    m_artwork
        = std::make_unique<ArtworkStore>(m_platform.queues, m_platform.players, m_platform.http, m_platform.clock);
    m_menuApps
        = std::make_unique<MenuBarApps>(m_defaults, m_platform.menuExtras, m_platform.scheduler, m_platform.queues);
    m_trackToastSettings = std::make_unique<TrackToastSettings>(m_defaults);
    m_onboarding = std::make_unique<OnboardingState>(m_defaults);
    m_weather = std::make_unique<WeatherStore>(m_defaults, m_platform, startServices);
    const QPointer<Model> self(this);
    ClipboardHistory::Pins pins{[self] { return self ? self->m_productivity->pins() : QStringList(); },
        [self](const QStringList& texts) {
            if (self)
                self->m_productivity->setPins(texts);
        }};
    m_history = std::make_unique<ClipboardHistory>(
        *m_defaults, m_clipboard, m_platform.scheduler, m_platform.clock, std::move(pins));
    m_productivity = std::make_unique<Productivity>(m_defaults, m_platform.clock);
    m_preferences = std::make_unique<Preferences>(m_defaults);
    m_commandQueue = m_platform.queues.make(QStringLiteral("Kestrum.commands"));
    m_mediaQueue = m_platform.queues.make(QStringLiteral("Kestrum.media"));
    makeFeatures();
    // The permission store made this very check without prompting a moment ago.
    m_trusted = m_permissions->accessibility();

    // The history and the pins in it.
    std::optional<QUrl> historyUrl;
    if (!historyPath.isEmpty())
        historyUrl = QUrl::fromLocalFile(historyPath);
    else if (startServices)
        historyUrl = ClipboardArchive::localURL();
    m_history->open(std::move(historyUrl));

    // Notices; a list that does not decode is left for the welcome notice to replace.
    if (auto data = m_defaults->data(kNoticesKey))
        if (auto list = Notice::decodeList(*data))
            setNotices(*list);

    // Recording, through its setter so the key exists afterwards.
    m_history->restoreRecording();

    // Player polling.
    m_mediaPlayback->restore();

    // Focus timer.
    m_focus->restore(m_preferences->values().focusMinutes);

    // Last page.
    if (m_preferences->values().rememberPage)
        if (auto raw = m_defaults->string(kLastPageKey))
            if (auto page = pageFromRawValue(*raw); page && *page != Page::onboarding)
                setPage(*page);

    // The trust as the permission store has it.
    setTrusted(m_permissions->accessibility());

    // Callbacks into the model hold it weakly; changes before this point call nothing back.
    m_permissions->accessibilityChanged = [self](bool trusted) {
        if (!self)
            return;
        self->setTrusted(trusted);
        if (self->accessibilityChanged)
            self->accessibilityChanged();
        if (trusted && self->page() == Page::commands)
            self->m_platform.scheduler.async([self] {
                if (self)
                    self->readCommands(std::nullopt);
            });
    };
    m_preferences->changed = [self] {
        if (!self)
            return;
        if (self->applyPreferences)
            self->applyPreferences();
        if (self->resize)
            self->resize();
    };

    // Shelf.
    m_shelf->restore();

    // Welcome notice.
    if (m_notices.isEmpty())
        addNotice(QStringLiteral("Willkommen bei Kestrum"),
            QStringLiteral("Dein Platz für Fokus, Dateien und schnelle Aktionen."));

    // Services.
    if (startServices) {
        refreshHardware();
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, &Model::tick);
        m_timer->start();
    }
}

Model::~Model() = default;

void Model::makeFeatures()
{
    m_locks = std::make_unique<InteractionLocks>();
    m_focus = std::make_unique<FocusTimer>(*m_defaults, m_platform.clock);
    m_hardware = std::make_unique<HardwareMonitor>(m_platform.power, m_platform.cameras, m_platform.audio);
    m_mediaPlayback
        = std::make_unique<MediaPlayback>(*m_defaults, m_platform.players, m_platform.clock, *m_mediaQueue, *m_artwork);
    m_shelf = std::make_unique<Shelf>(
        *m_defaults, m_platform.sharing, m_platform.appCatalog, m_platform.fileDialogs, m_platform.scheduler, *m_locks);
    m_captureRunner = std::make_unique<CaptureRunner>(
        m_platform.fileDialogs, m_platform.captureTool, m_platform.scheduler, m_platform.clock, *m_locks, *m_shelf);
    m_menuCommands = std::make_unique<MenuCommands>(
        m_platform.accessibility, m_platform.applications, m_platform.clock, m_platform.scheduler, *m_commandQueue);

    // What the features announce reaches the panel's notices and status line.
    connect(m_hardware.get(), &HardwareMonitor::notice, this, &Model::addNotice);
    connect(m_captureRunner.get(), &CaptureRunner::notice, this, &Model::addNotice);
    connect(m_mediaPlayback.get(), &MediaPlayback::message, this, &Model::setMessage);
    connect(m_shelf.get(), &Shelf::message, this, &Model::setMessage);
    connect(m_captureRunner.get(), &CaptureRunner::message, this, &Model::setMessage);
    connect(m_captureRunner.get(), &CaptureRunner::panelHidden, this, [this](bool hidden) {
        if (captureVisibility)
            captureVisibility(hidden);
    });
    connect(m_menuCommands.get(), &MenuCommands::closeRequested, this, [this] {
        if (close)
            close();
    });
}

// The panel.

void Model::setPage(Page page)
{
    m_page = page;
    m_defaults->setString(kLastPageKey, rawValue(page));
    Q_EMIT pageChanged();
    if (resize)
        resize();
}

void Model::setExpanded(bool value)
{
    m_expanded = value;
    Q_EMIT expandedChanged();
}

void Model::setPanelPinned(bool value)
{
    m_panelPinned = value;
    Q_EMIT panelPinnedChanged();
}

void Model::setNotchWidth(double value)
{
    m_notchWidth = value;
    Q_EMIT notchWidthChanged();
}

void Model::setNotchHeight(double value)
{
    m_notchHeight = value;
    Q_EMIT notchHeightChanged();
}

void Model::setNotices(const QList<Notice>& notices)
{
    m_notices = notices;
    if (auto data = Notice::encodeList(m_notices))
        m_defaults->setData(kNoticesKey, *data);
    Q_EMIT noticesChanged();
}

void Model::addNotice(const QString& title, const QString& detail)
{
    QList<Notice> list = m_notices;
    list.prepend(Notice{QUuid::createUuid(), title, detail, m_platform.clock.now()});
    setNotices(list);
}

void Model::setMessage(const QString& message)
{
    m_message = message;
    if (m_messageDismiss) {
        m_messageDismiss->cancel();
        m_messageDismiss.reset();
    }
    if (!m_message.isEmpty()) {
        QPointer<Model> self(this);
        m_messageDismiss = m_platform.scheduler.after(kMessageSeconds, [self] {
            if (self)
                self->setMessage(QString());
        });
    }
    Q_EMIT messageChanged();
}

void Model::setHotkeyStatus(const QString& value)
{
    m_hotkeyStatus = value;
    Q_EMIT hotkeyStatusChanged();
}

int Model::interactionLocks() const
{
    return m_locks->count();
}

void Model::raiseInteractionLock()
{
    m_locks->raise();
}

void Model::lowerInteractionLock()
{
    m_locks->lower();
}

void Model::present(const FileDialogRequest& request, std::function<void(QList<QUrl>)> completion)
{
    presentOpenPanel(m_platform.fileDialogs, *m_locks, request, std::move(completion));
}

// Heartbeat and focus timer.

void Model::tick()
{
    ++m_ticks;
    pollClipboard();
    if (m_focus->advance()) {
        addNotice(QStringLiteral("Fokus geschafft"), QStringLiteral("Zeit für eine Pause."));
        if (m_preferences->values().focusSound)
            m_platform.sounds.play(QStringLiteral("Glass"));
        if (show)
            show(Page::home);
    }
    m_mediaPlayback->updatePosition();
    if (m_ticks % 5 == 0) {
        refreshPermissions();
        refreshHardware();
    }
    if (m_ticks % 3 == 0 && m_mediaPlayback->enabled())
        refreshMedia();
}

void Model::stopTimer()
{
    if (m_timer)
        m_timer->stop();
}

void Model::setDuration(qint64 minutes)
{
    m_focus->setDuration(minutes);
}

void Model::toggleTimer()
{
    m_focus->toggle();
}

QString Model::timeText() const
{
    return m_focus->timeText();
}

void Model::persistFocus()
{
    m_focus->persist();
}

qint64 Model::seconds() const
{
    return m_focus->seconds();
}

bool Model::timerRunning() const
{
    return m_focus->running();
}

const std::optional<QDateTime>& Model::deadline() const
{
    return m_focus->deadline();
}

// Clipboard history.

void Model::pollClipboard()
{
    m_history->poll();
}

bool Model::copyBack(const QString& text)
{
    if (!m_history->copyBack(text))
        return false;
    if (close)
        close();
    return true;
}

void Model::deleteClip(const Clip& clip)
{
    m_history->remove(clip);
}

void Model::clearHistory()
{
    m_history->clear();
}

void Model::flushHistory()
{
    m_history->finish();
}

ClipboardArchive* Model::archive() const
{
    return m_history->archive();
}

const QList<Clip>& Model::clips() const
{
    return m_history->clips();
}

const QString& Model::historyStorageError() const
{
    return m_history->storageError();
}

// Shelf.

void Model::addFiles(const QList<QUrl>& urls)
{
    m_shelf->add(urls);
}

void Model::persistShelf()
{
    m_shelf->persist();
}

void Model::chooseFiles(bool appOnly)
{
    m_shelf->choose(appOnly);
}

std::function<void(QList<QUrl>)> Model::chooseFilesCompletion()
{
    return m_shelf->chooseCompletion();
}

void Model::airDrop(const QList<QUrl>& urls)
{
    m_shelf->share(urls);
}

// Hardware status.

void Model::refreshHardware()
{
    // The first reading, before any heartbeat, learns what is connected without announcing it.
    m_hardware->read(m_ticks > 0);
}

void Model::toggleMute()
{
    // micMuted only ever shows what the device reports back.
    if (!m_hardware->setMicrophoneMuted(!m_hardware->micMuted()))
        setMessage(QStringLiteral("Dieses Mikrofon unterstützt keine Hardware-Stummschaltung."));
    refreshHardware();
}

// Menu commands.

void Model::readCommands(std::optional<RunningApplication> app)
{
    refreshPermissions();
    m_menuCommands->read(std::move(app));
}

void Model::executeCommand(const CommandItem& item)
{
    m_menuCommands->execute(item);
}

// Media.

void Model::refreshMedia()
{
    m_mediaPlayback->refresh();
}

void Model::mediaAction(const QString& action)
{
    m_mediaPlayback->action(action);
}

void Model::seek(double seconds)
{
    m_mediaPlayback->seek(seconds);
}

// Screen capture.

void Model::capture(CaptureKind kind)
{
    m_captureRunner->capture(kind);
}

bool Model::captureBusy() const
{
    return m_captureRunner->busy();
}

// Setup; its operations are in ModelSetup.cpp.

void Model::setIntroActive(bool value)
{
    m_introActive = value;
    Q_EMIT introActiveChanged();
}

void Model::setSettingsSection(const QString& value)
{
    m_settingsSection = value;
    Q_EMIT settingsSectionChanged();
}

void Model::setTrusted(bool value)
{
    // The heartbeat asks every few seconds; pages rebuild on the signal, so only a change sends it.
    if (m_trusted == value)
        return;
    m_trusted = value;
    Q_EMIT trustedChanged();
}

} // namespace kestrum
