// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clip.h"
#include "core/CommandItem.h"
#include "core/Notice.h"
#include "core/Page.h"
#include "media/MediaSnapshot.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace kestrum {

// A running focus timer carried across a restart of the program.
inline const QString kResumeDeadline = QStringLiteral("focus.resumeDeadline");
inline const QString kResumeDuration = QStringLiteral("focus.resumeDuration");

class ArtworkStore;
class CaptureRunner;
class ClipboardArchive;
class HardwareMonitor;
class HistoryFile;
class LoginItemStore;
class MediaPlayback;
class MenuBarApps;
class MenuCommands;
class OnboardingState;
class PermissionStore;
class Preferences;
class Productivity;
class Shelf;
class TrackToastSettings;
class WeatherStore;
enum class CaptureKind;

// Applications are desktop entries: a file URL with the extension "desktop", in any case.
bool isApplication(const QUrl& url);

// The one observable state of the program. It owns every feature store for its whole life and
// carries the closures through which views and stores ask the application delegate to open,
// close or re-lay out the panel. Main thread only.
class Model : public QObject {
    Q_OBJECT
    Q_PROPERTY(kestrum::Page page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QList<kestrum::Notice> notices READ notices WRITE setNotices NOTIFY noticesChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY recordingChanged)
    Q_PROPERTY(bool mediaEnabled READ mediaEnabled WRITE setMediaEnabled NOTIFY mediaEnabledChanged)
    Q_PROPERTY(bool introActive READ introActive WRITE setIntroActive NOTIFY introActiveChanged)
    Q_PROPERTY(double notchWidth READ notchWidth WRITE setNotchWidth NOTIFY notchWidthChanged)
    Q_PROPERTY(double notchHeight READ notchHeight WRITE setNotchHeight NOTIFY notchHeightChanged)
    Q_PROPERTY(bool captureBusy READ captureBusy WRITE setCaptureBusy NOTIFY captureBusyChanged)
    Q_PROPERTY(QString captureStatus READ captureStatus WRITE setCaptureStatus NOTIFY captureStatusChanged)
    Q_PROPERTY(QString settingsSection READ settingsSection WRITE setSettingsSection NOTIFY settingsSectionChanged)
    Q_PROPERTY(bool panelPinned READ panelPinned WRITE setPanelPinned NOTIFY panelPinnedChanged)
    Q_PROPERTY(QString hotkeyStatus READ hotkeyStatus WRITE setHotkeyStatus NOTIFY hotkeyStatusChanged)
    Q_PROPERTY(QString mediaStatus READ mediaStatus WRITE setMediaStatus NOTIFY mediaStatusChanged)
    Q_PROPERTY(std::optional<MediaSnapshot> media READ media WRITE setMedia NOTIFY mediaChanged)
    Q_PROPERTY(double songPosition READ songPosition WRITE setSongPosition NOTIFY songPositionChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(QList<Clip> clips READ clips WRITE setClips NOTIFY clipsChanged)
    Q_PROPERTY(QString historyStorageError READ historyStorageError WRITE setHistoryStorageError NOTIFY
            historyStorageErrorChanged)
    Q_PROPERTY(QList<QUrl> files READ files WRITE setFiles NOTIFY filesChanged)
    Q_PROPERTY(QList<QUrl> apps READ apps WRITE setApps NOTIFY appsChanged)
    Q_PROPERTY(QList<CommandItem> commands READ commands WRITE setCommands NOTIFY commandsChanged)
    Q_PROPERTY(QString commandApp READ commandApp WRITE setCommandApp NOTIFY commandAppChanged)
    Q_PROPERTY(QString commandStatus READ commandStatus WRITE setCommandStatus NOTIFY commandStatusChanged)
    Q_PROPERTY(bool commandLoading READ commandLoading WRITE setCommandLoading NOTIFY commandLoadingChanged)
    Q_PROPERTY(bool commandExecuting READ commandExecuting WRITE setCommandExecuting NOTIFY commandExecutingChanged)
    Q_PROPERTY(bool trusted READ trusted WRITE setTrusted NOTIFY trustedChanged)
    Q_PROPERTY(qint64 battery READ battery WRITE setBattery NOTIFY batteryChanged)
    Q_PROPERTY(bool hasBattery READ hasBattery WRITE setHasBattery NOTIFY hasBatteryChanged)
    Q_PROPERTY(bool charging READ charging WRITE setCharging NOTIFY chargingChanged)
    Q_PROPERTY(bool microphone READ microphone WRITE setMicrophone NOTIFY microphoneChanged)
    Q_PROPERTY(bool micMuted READ micMuted WRITE setMicMuted NOTIFY micMutedChanged)
    Q_PROPERTY(bool micAvailable READ micAvailable WRITE setMicAvailable NOTIFY micAvailableChanged)
    Q_PROPERTY(bool camera READ camera WRITE setCamera NOTIFY cameraChanged)
    Q_PROPERTY(qint64 seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)
    Q_PROPERTY(qint64 duration READ duration WRITE assignDuration NOTIFY durationChanged)
    Q_PROPERTY(bool timerRunning READ timerRunning WRITE setTimerRunning NOTIFY timerRunningChanged)
    Q_PROPERTY(QString song READ song WRITE setSong NOTIFY songChanged)
    Q_PROPERTY(QString artist READ artist WRITE setArtist NOTIFY artistChanged)
    Q_PROPERTY(QString mediaApp READ mediaApp WRITE setMediaApp NOTIFY mediaAppChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(QStringList devices READ devices WRITE setDevices NOTIFY devicesChanged)

public:
    // historyPath: the database file, or empty for the normal location (services on) or an
    // in-memory history (services off).
    Model(const Platform& platform, std::shared_ptr<Defaults> defaults, bool startServices,
        std::shared_ptr<Pasteboard> clipboard, const QString& historyPath = {}, QObject* parent = nullptr);
    ~Model() override;

    // Fields with change handlers; each handler runs on every assignment.
    Page page() const { return m_page; }
    void setPage(Page page);
    const QList<Notice>& notices() const { return m_notices; }
    void setNotices(const QList<Notice>& notices);
    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    bool recording() const { return m_recording; }
    void setRecording(bool recording);
    bool mediaEnabled() const { return m_mediaEnabled; }
    void setMediaEnabled(bool enabled);

    // Published fields without handlers.
    bool introActive() const { return m_introActive; }
    void setIntroActive(bool value);
    double notchWidth() const { return m_notchWidth; }
    void setNotchWidth(double value);
    double notchHeight() const { return m_notchHeight; }
    void setNotchHeight(double value);
    bool captureBusy() const { return m_captureBusy; }
    void setCaptureBusy(bool value);
    const QString& captureStatus() const { return m_captureStatus; }
    void setCaptureStatus(const QString& value);
    const QString& settingsSection() const { return m_settingsSection; }
    void setSettingsSection(const QString& value);
    bool panelPinned() const { return m_panelPinned; }
    void setPanelPinned(bool value);
    const QString& hotkeyStatus() const { return m_hotkeyStatus; }
    void setHotkeyStatus(const QString& value);
    const QString& mediaStatus() const { return m_mediaStatus; }
    void setMediaStatus(const QString& value);
    const std::optional<MediaSnapshot>& media() const { return m_media; }
    void setMedia(const std::optional<MediaSnapshot>& value);
    double songPosition() const { return m_songPosition; }
    void setSongPosition(double value);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool value);
    const QList<Clip>& clips() const { return m_clips; }
    void setClips(const QList<Clip>& value);
    const QString& historyStorageError() const { return m_historyStorageError; }
    void setHistoryStorageError(const QString& value);
    const QList<QUrl>& files() const { return m_files; }
    void setFiles(const QList<QUrl>& value);
    const QList<QUrl>& apps() const { return m_apps; }
    void setApps(const QList<QUrl>& value);
    const QList<CommandItem>& commands() const { return m_commands; }
    void setCommands(const QList<CommandItem>& value);
    const QString& commandApp() const { return m_commandApp; }
    void setCommandApp(const QString& value);
    const QString& commandStatus() const { return m_commandStatus; }
    void setCommandStatus(const QString& value);
    bool commandLoading() const { return m_commandLoading; }
    void setCommandLoading(bool value);
    bool commandExecuting() const { return m_commandExecuting; }
    void setCommandExecuting(bool value);
    bool trusted() const { return m_trusted; }
    void setTrusted(bool value);
    qint64 battery() const { return m_battery; }
    void setBattery(qint64 value);
    bool hasBattery() const { return m_hasBattery; }
    void setHasBattery(bool value);
    bool charging() const { return m_charging; }
    void setCharging(bool value);
    bool microphone() const { return m_microphone; }
    void setMicrophone(bool value);
    bool micMuted() const { return m_micMuted; }
    void setMicMuted(bool value);
    bool micAvailable() const { return m_micAvailable; }
    void setMicAvailable(bool value);
    bool camera() const { return m_camera; }
    void setCamera(bool value);
    qint64 seconds() const { return m_seconds; }
    void setSeconds(qint64 value);
    qint64 duration() const { return m_duration; }
    // The focus length in seconds as it is; setDuration() takes minutes and resets the timer.
    void assignDuration(qint64 value);
    bool timerRunning() const { return m_timerRunning; }
    void setTimerRunning(bool value);
    const QString& song() const { return m_song; }
    void setSong(const QString& value);
    const QString& artist() const { return m_artist; }
    void setArtist(const QString& value);
    const QString& mediaApp() const { return m_mediaApp; }
    void setMediaApp(const QString& value);
    bool playing() const { return m_playing; }
    void setPlaying(bool value);
    const QStringList& devices() const { return m_devices; }
    void setDevices(const QStringList& value);

    // Owned stores, created once by the constructor.
    PermissionStore& permissions() const { return *m_permissions; }
    LoginItemStore& loginItem() const { return *m_loginItem; }
    OnboardingState& onboarding() const { return *m_onboarding; }
    MenuBarApps& menuApps() const { return *m_menuApps; }
    TrackToastSettings& trackToastSettings() const { return *m_trackToastSettings; }
    WeatherStore& weather() const { return *m_weather; }
    ArtworkStore& artwork() const { return *m_artwork; }
    Productivity& productivity() const { return *m_productivity; }
    Preferences& preferences() const { return *m_preferences; }
    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }
    const std::shared_ptr<Pasteboard>& clipboard() const { return m_clipboard; }
    // The open archive; null while the history file is closed or not open yet.
    ClipboardArchive* archive() const;
    SerialQueue& commandQueue() const { return *m_commandQueue; }
    SerialQueue& mediaQueue() const { return *m_mediaQueue; }
    const Platform& platform() const { return m_platform; }

    int interactionLocks() const { return m_interactionLocks; }
    void raiseInteractionLock() { ++m_interactionLocks; }
    void lowerInteractionLock() { m_interactionLocks = std::max(0, m_interactionLocks - 1); }

    // Filled by the application delegate at launch; callers invoke them only when set.
    std::function<void()> startWelcome;
    std::function<void(bool)> captureVisibility;
    std::function<void()> accessibilityChanged;
    std::function<void()> previewTrackToast;
    std::function<void()> applyPreferences;
    std::function<void()> resize;
    std::function<void(std::optional<Page>)> show;
    std::function<void()> close;
    // Brings the application to the front, taking the keyboard from the application that has it:
    // the open panel becomes the key window.
    std::function<void()> activate;

    // Heartbeat and focus timer.
    void tick();
    // The heartbeats so far.
    qint64 ticks() const { return m_ticks; }
    // When the running focus timer ends; none while it is paused or stopped.
    const std::optional<QDateTime>& deadline() const { return m_deadline; }
    void setDuration(qint64 minutes);
    void toggleTimer();
    QString timeText() const;
    void persistFocus();
    // The repeating 1 s heartbeat; null with services off.
    QTimer* timer() const { return m_timer; }
    void stopTimer();

    // Notices.
    void addNotice(const QString& title, const QString& detail);

    // Clipboard history.
    void pollClipboard();
    // The pasteboard's change count the last poll saw.
    qint64 pasteCount() const { return m_pasteCount; }
    void deleteClip(const Clip& clip);
    void clearHistory();
    // At quit: the last try to write the copies that still wait for a history file held by
    // another process.
    void flushHistory();
    // What the history page does when the user picks an entry: puts the text on the pasteboard as
    // a new plain-text item, takes the new change count into pasteCount so that the own copy is not
    // captured, and closes the panel. When the pasteboard refuses the write (another application
    // copied after it), nothing of that happens and it returns false: that copy is captured by the
    // next poll instead of being taken for the own one.
    bool copyBack(const QString& text);

    // Shelf: desktop entries go to the apps, other files to the files; each once.
    void addFiles(const QList<QUrl>& urls);
    void persistShelf();
    Shelf& shelf() const { return *m_shelf; }
    // Shows an open panel above the notch panel and holds an interaction lock until it is closed.
    // The completion gets the chosen URLs (empty on cancel) and runs before the lock is lowered.
    void present(const FileDialogRequest& request, std::function<void(QList<QUrl>)> completion);
    // The shelf's open panel, for files and folders or, with appOnly, for applications.
    void chooseFiles(bool appOnly);
    // What chooseFiles does with the chosen URLs: hands them to addFiles, also when there are none
    // (the shelf is then stored). The shelf page's own panels use it too.
    std::function<void(QList<QUrl>)> chooseFilesCompletion();
    // Starts a share of the URLs, or says in the message why not.
    void airDrop(const QList<QUrl>& urls);

    // Media.
    // Starts one poll of the running players unless switched off or a poll is in flight.
    void refreshMedia();
    // Sends "playpause", "next track" or "previous track" to the current player; any other text
    // does nothing.
    void mediaAction(const QString& action);
    // Moves the current track to a position in seconds, showing it at once.
    void seek(double seconds);
    MediaPlayback& mediaPlayback() const { return *m_mediaPlayback; }

    // Hardware status.
    void refreshHardware();
    // Flips the hardware mute of the default microphone, then reads the hardware again.
    void toggleMute();
    HardwareMonitor& hardwareMonitor() const { return *m_hardware; }

    // Screen capture: asks where the file goes, then runs the screenshot tool and puts its file on
    // the shelf.
    void capture(CaptureKind kind);
    CaptureRunner& captureRunner() const { return *m_captureRunner; }

    // Setup (defined with the setup subsystem).
    void refreshPermissions();
    void finishWelcome();
    // Collapses the panel, lets the system grant Accessibility and shows its settings.
    void accessibility();
    // Collapses the panel and shows the settings pane an anchor of a settings link names; does
    // nothing where this desktop has no such pane.
    void openPermissionSettings(const QString& anchor);
    // Whether this desktop has the settings pane of the anchor; its buttons are left out where not.
    bool hasPermissionSettings(const QString& anchor) const { return m_platform.settingsLinks.hasPane(anchor); }
    // Shows the running program selected in the file manager.
    void revealCurrentApp();
    // Starts this program again once this instance has quit, keeping a running focus timer.
    void restartApp();

    // Menu commands.
    void readCommands(std::optional<RunningApplication> app);
    // Presses the item's menu entry in the target application after the panel has collapsed.
    void executeCommand(const CommandItem& item);
    MenuCommands& menuCommands() const { return *m_menuCommands; }

Q_SIGNALS:
    void pageChanged();
    void noticesChanged();
    void messageChanged();
    void recordingChanged();
    void mediaEnabledChanged();
    void introActiveChanged();
    void notchWidthChanged();
    void notchHeightChanged();
    void captureBusyChanged();
    void captureStatusChanged();
    void settingsSectionChanged();
    void panelPinnedChanged();
    void hotkeyStatusChanged();
    void mediaStatusChanged();
    void mediaChanged();
    void songPositionChanged();
    void expandedChanged();
    void clipsChanged();
    void historyStorageErrorChanged();
    void filesChanged();
    void appsChanged();
    void commandsChanged();
    void commandAppChanged();
    void commandStatusChanged();
    void commandLoadingChanged();
    void commandExecutingChanged();
    void trustedChanged();
    void batteryChanged();
    void hasBatteryChanged();
    void chargingChanged();
    void microphoneChanged();
    void micMutedChanged();
    void micAvailableChanged();
    void cameraChanged();
    void secondsChanged();
    void durationChanged();
    void timerRunningChanged();
    void songChanged();
    void artistChanged();
    void mediaAppChanged();
    void playingChanged();
    void devicesChanged();

private:
    void openHistory(const QString& historyPath, bool startServices);
    // Brings the pins into the history; false when the file refused one (it is closed then).
    bool joinPins();
    void restoreFocus();

    Platform m_platform;
    std::shared_ptr<Defaults> m_defaults;
    std::shared_ptr<Pasteboard> m_clipboard;
    std::unique_ptr<PermissionStore> m_permissions;
    std::unique_ptr<LoginItemStore> m_loginItem;
    std::unique_ptr<ArtworkStore> m_artwork;
    std::unique_ptr<MenuBarApps> m_menuApps;
    std::unique_ptr<TrackToastSettings> m_trackToastSettings;
    std::unique_ptr<OnboardingState> m_onboarding;
    std::unique_ptr<WeatherStore> m_weather;
    std::unique_ptr<Productivity> m_productivity;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<HistoryFile> m_history;
    std::unique_ptr<SerialQueue> m_commandQueue;
    std::unique_ptr<SerialQueue> m_mediaQueue;
    std::unique_ptr<HardwareMonitor> m_hardware;
    std::unique_ptr<MenuCommands> m_menuCommands;
    std::unique_ptr<MediaPlayback> m_mediaPlayback;
    std::unique_ptr<CaptureRunner> m_captureRunner;
    std::unique_ptr<Shelf> m_shelf;
    QTimer* m_timer = nullptr;
    int m_interactionLocks = 0;
    qint64 m_ticks = 0;
    std::optional<QDateTime> m_deadline;
    qint64 m_pasteCount = 0;
    WorkItemHandle m_messageDismiss;

    Page m_page = Page::home;
    QList<Notice> m_notices;
    QString m_message;
    bool m_recording = true;
    bool m_mediaEnabled = false;
    bool m_introActive = false;
    double m_notchWidth = 185.0;
    double m_notchHeight = 32.0;
    bool m_captureBusy = false;
    QString m_captureStatus;
    QString m_settingsSection = QStringLiteral("Ansicht");
    bool m_panelPinned = false;
    QString m_hotkeyStatus;
    QString m_mediaStatus = QStringLiteral("Music oder Spotify verbinden, um die Wiedergabe zu steuern.");
    std::optional<MediaSnapshot> m_media;
    double m_songPosition = 0.0;
    bool m_expanded = false;
    QList<Clip> m_clips;
    QString m_historyStorageError;
    QList<QUrl> m_files;
    QList<QUrl> m_apps;
    QList<CommandItem> m_commands;
    QString m_commandApp = QStringLiteral("Aktive App");
    QString m_commandStatus = QStringLiteral("Andere App aktivieren und Command halten.");
    bool m_commandLoading = false;
    bool m_commandExecuting = false;
    bool m_trusted = false;
    qint64 m_battery = 0;
    bool m_hasBattery = false;
    bool m_charging = false;
    bool m_microphone = false;
    bool m_micMuted = false;
    bool m_micAvailable = false;
    bool m_camera = false;
    qint64 m_seconds = 1500;
    qint64 m_duration = 1500;
    bool m_timerRunning = false;
    QString m_song = QStringLiteral("Noch keine Wiedergabe");
    QString m_artist = QStringLiteral("Apple Music & Spotify verbinden");
    QString m_mediaApp;
    bool m_playing = false;
    QStringList m_devices;
};

} // namespace kestrum
