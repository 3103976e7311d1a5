// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Model.h"

#include "capture/CaptureRunner.h"
#include "core/ClipboardArchive.h"
#include "core/FocusTimer.h"
#include "core/HardwareMonitor.h"
#include "core/HistoryFile.h"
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
#include <QSet>
#include <QTimer>

#include <cmath>

namespace kestrum {

namespace {

const QString kNoticesKey = QStringLiteral("notices.v1");
const QString kRecordingKey = QStringLiteral("recording");
const QString kLastPageKey = QStringLiteral("lastPage");

const QString kHistoryOpenFailed
    = QStringLiteral("Lokaler Verlauf konnte nicht geöffnet werden. Vorhandene Daten werden nicht überschrieben.");
const QString kCaptureSaveFailed
    = QStringLiteral("Kopie konnte nicht lokal gespeichert werden. Bitte freien Speicher prüfen.");
const QString kDeleteFailed = QStringLiteral("Eintrag konnte nicht gelöscht werden.");
const QString kClearFailed = QStringLiteral("Verlauf konnte nicht geleert werden.");

constexpr double kMessageSeconds = 6.0;

bool isBlank(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

Model::Model(const Platform& platform, std::shared_ptr<Defaults> defaults, bool startServices,
    std::shared_ptr<Pasteboard> clipboard, const QString& historyPath, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_defaults(std::move(defaults))
    , m_clipboard(std::move(clipboard))
{
    // The stores, in their fixed order; the change count is taken before the productivity store.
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
    m_pasteCount = m_clipboard->changeCount();
    m_productivity = std::make_unique<Productivity>(m_defaults, m_platform.clock);
    m_preferences = std::make_unique<Preferences>(m_defaults);
    m_locks = std::make_unique<InteractionLocks>();
    m_focus = std::make_unique<FocusTimer>(*m_defaults, m_platform.clock);
    m_commandQueue = m_platform.queues.make(QStringLiteral("Kestrum.commands"));
    m_mediaQueue = m_platform.queues.make(QStringLiteral("Kestrum.media"));
    m_hardware = std::make_unique<HardwareMonitor>(m_platform.power, m_platform.cameras, m_platform.audio);
    connect(m_hardware.get(), &HardwareMonitor::notice, this, &Model::addNotice);
    m_mediaPlayback = std::make_unique<MediaPlayback>(
        *m_defaults, m_platform.players, m_platform.clock, *m_mediaQueue, *m_artwork);
    connect(m_mediaPlayback.get(), &MediaPlayback::message, this, &Model::setMessage);
    m_shelf = std::make_unique<Shelf>(*m_defaults, m_platform.sharing, m_platform.appCatalog, m_platform.fileDialogs,
        m_platform.scheduler, *m_locks);
    connect(m_shelf.get(), &Shelf::message, this, &Model::setMessage);
    m_captureRunner = std::make_unique<CaptureRunner>(
        m_platform.fileDialogs, m_platform.captureTool, m_platform.scheduler, m_platform.clock, *m_locks, *m_shelf);
    connect(m_captureRunner.get(), &CaptureRunner::panelHidden, this, [this](bool hidden) {
        if (captureVisibility)
            captureVisibility(hidden);
    });
    connect(m_captureRunner.get(), &CaptureRunner::notice, this, &Model::addNotice);
    connect(m_captureRunner.get(), &CaptureRunner::message, this, &Model::setMessage);
    m_menuCommands = std::make_unique<MenuCommands>(
        m_platform.accessibility, m_platform.applications, m_platform.clock, m_platform.scheduler, *m_commandQueue);
    connect(m_menuCommands.get(), &MenuCommands::closeRequested, this, [this] {
        if (close)
            close();
    });
    // The permission store made this very check without prompting a moment ago.
    m_trusted = m_permissions->accessibility();

    // The history and the pins in it.
    openHistory(historyPath, startServices);

    // Notices; a list that does not decode is left for the welcome notice to replace.
    if (auto data = m_defaults->data(kNoticesKey))
        if (auto list = Notice::decodeList(*data))
            setNotices(*list);

    // Recording, through its setter so the key exists afterwards.
    const QVariant storedRecording = m_defaults->object(kRecordingKey);
    setRecording(storedRecording.metaType().id() == QMetaType::Bool ? storedRecording.toBool() : true);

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
    QPointer<Model> self(this);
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

void Model::openHistory(const QString& historyPath, bool startServices)
{
    std::optional<QUrl> url;
    if (!historyPath.isEmpty())
        url = QUrl::fromLocalFile(historyPath);
    else if (startServices)
        url = ClipboardArchive::localURL();

    const QPointer<Model> self(this);
    HistoryFile::Hooks hooks;
    // A file that another process held at start.
    hooks.opened = [self](std::optional<QList<Clip>> clips) {
        if (!self)
            return;
        self->m_clips = clips.value_or(QList<Clip>());
        const bool open = clips && self->joinPins();
        Q_EMIT self->clipsChanged();
        self->setHistoryStorageError(open ? QString() : kHistoryOpenFailed);
    };
    hooks.refused = [self](const HistoryFile::Waiting& refused) {
        if (!self)
            return;
        QList<Clip> clips = self->m_clips;
        HistoryFile::undo(clips, refused);
        self->setClips(clips);
        self->setHistoryStorageError(kCaptureSaveFailed);
    };
    hooks.written = [self] {
        if (self)
            self->setHistoryStorageError(QString());
    };
    m_history = std::make_unique<HistoryFile>(m_platform.scheduler, std::move(url), std::move(hooks));

    try {
        m_clips = m_history->open();
    } catch (const std::exception&) {
        m_clips.clear();
        m_historyStorageError = kHistoryOpenFailed;
        return;
    }
    if (!joinPins())
        m_historyStorageError = kHistoryOpenFailed;
}

bool Model::joinPins()
{
    const QStringList pins = m_productivity->pins();
    if (pins.isEmpty())
        return true;
    // The pins already in the history, found in one pass over it instead of one per pin. Only
    // texts with the length of some pin are hashed, so a handful of pins stays cheap.
    QSet<QString> wanted(pins.begin(), pins.end());
    QSet<qsizetype> lengths;
    for (const QString& pin : pins)
        lengths.insert(pin.size());
    QSet<QString> present;
    for (const Clip& c : std::as_const(m_clips)) {
        if (lengths.contains(c.text.size()) && wanted.remove(c.text)) {
            present.insert(c.text);
            if (wanted.isEmpty())
                break;
        }
    }
    for (const QString& pin : pins) {
        if (present.contains(pin))
            continue;
        Clip clip{QUuid::createUuid(), pin, m_platform.clock.now()};
        if (m_history->save(clip, std::nullopt) == HistoryFile::Save::failed) {
            m_history->close();
            return false;
        }
        m_clips.append(clip);
        present.insert(pin);
    }
    return true;
}

// Fields with change handlers.

void Model::setPage(Page page)
{
    m_page = page;
    m_defaults->setString(kLastPageKey, rawValue(page));
    Q_EMIT pageChanged();
    if (resize)
        resize();
}

void Model::setNotices(const QList<Notice>& notices)
{
    m_notices = notices;
    if (auto data = Notice::encodeList(m_notices))
        m_defaults->setData(kNoticesKey, *data);
    Q_EMIT noticesChanged();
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

void Model::setRecording(bool recording)
{
    m_recording = recording;
    m_defaults->setBool(kRecordingKey, recording);
    Q_EMIT recordingChanged();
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

void Model::stopTimer()
{
    if (m_timer)
        m_timer->stop();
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

// Shelf.

void Model::addFiles(const QList<QUrl>& urls)
{
    m_shelf->add(urls);
}

void Model::persistShelf()
{
    m_shelf->persist();
}

void Model::present(const FileDialogRequest& request, std::function<void(QList<QUrl>)> completion)
{
    presentOpenPanel(m_platform.fileDialogs, *m_locks, request, std::move(completion));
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

// Notices.

void Model::addNotice(const QString& title, const QString& detail)
{
    QList<Notice> list = m_notices;
    list.prepend(Notice{QUuid::createUuid(), title, detail, m_platform.clock.now()});
    setNotices(list);
}

// Clipboard history.

void Model::pollClipboard()
{
    const qint64 count = m_clipboard->changeCount();
    if (count == m_pasteCount)
        return;
    m_pasteCount = count;
    if (!m_recording)
        return;
    const QStringList types = m_clipboard->types();
    for (const QString& marker : {PasteboardType::concealed, PasteboardType::transient, PasteboardType::autoGenerated})
        if (types.contains(marker))
            return;
    // Over kMaxTextBytes: skipped whole, whether the board read it or not.
    if (m_clipboard->stringTooLong())
        return;
    const std::optional<QString> text = m_clipboard->string();
    if (!text || isBlank(*text))
        return;
    if (!m_history->usable())
        return;
    auto same = std::find_if(m_clips.begin(), m_clips.end(), [&](const Clip& c) { return c.text == *text; });
    Clip clip{same != m_clips.end() ? same->id : QUuid::createUuid(), *text, m_platform.clock.now()};
    // Written, or waiting for a file that another process holds: either way it shows at once.
    const HistoryFile::Save saved
        = m_history->save(clip, same != m_clips.end() ? std::optional<Clip>(*same) : std::nullopt);
    if (saved == HistoryFile::Save::failed) {
        setHistoryStorageError(kCaptureSaveFailed);
        return;
    }
    QList<Clip> clips = m_clips;
    clips.removeIf([&](const Clip& c) { return c.text == *text; });
    clips.prepend(clip);
    setClips(clips);
    if (saved == HistoryFile::Save::written)
        setHistoryStorageError(QString());
}

bool Model::copyBack(const QString& text)
{
    m_clipboard->clearContents();
    if (!m_clipboard->setString(text))
        return false;
    m_pasteCount = m_clipboard->changeCount();
    if (close)
        close();
    return true;
}

void Model::deleteClip(const Clip& clip)
{
    if (!m_history->archive())
        return;
    // The clip may live in the list that is replaced below.
    const QString text = clip.text;
    if (!m_history->remove(text)) {
        setHistoryStorageError(kDeleteFailed);
        return;
    }
    QList<Clip> clips = m_clips;
    clips.removeIf([&](const Clip& c) { return c.text == text; });
    setClips(clips);
    QStringList pins = m_productivity->pins();
    pins.removeAll(text);
    m_productivity->setPins(pins);
    setHistoryStorageError(QString());
}

void Model::clearHistory()
{
    if (!m_history->archive())
        return;
    if (!m_history->clear()) {
        setHistoryStorageError(kClearFailed);
        return;
    }
    setClips({});
    m_productivity->setPins({});
    setHistoryStorageError(QString());
}

void Model::flushHistory()
{
    m_history->finish();
}

ClipboardArchive* Model::archive() const
{
    return m_history->archive();
}

// Published fields without handlers: every assignment notifies.

void Model::setIntroActive(bool value)
{
    m_introActive = value;
    Q_EMIT introActiveChanged();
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

void Model::setSettingsSection(const QString& value)
{
    m_settingsSection = value;
    Q_EMIT settingsSectionChanged();
}

void Model::setPanelPinned(bool value)
{
    m_panelPinned = value;
    Q_EMIT panelPinnedChanged();
}

void Model::setHotkeyStatus(const QString& value)
{
    m_hotkeyStatus = value;
    Q_EMIT hotkeyStatusChanged();
}

void Model::setExpanded(bool value)
{
    m_expanded = value;
    Q_EMIT expandedChanged();
}

void Model::setClips(const QList<Clip>& value)
{
    m_clips = value;
    Q_EMIT clipsChanged();
}

void Model::setHistoryStorageError(const QString& value)
{
    m_historyStorageError = value;
    Q_EMIT historyStorageErrorChanged();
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
