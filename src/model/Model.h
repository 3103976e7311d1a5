// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clip.h"
#include "core/CommandItem.h"
#include "core/Notice.h"
#include "core/Page.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace kestrum {

class ArtworkStore;
class CaptureRunner;
class ClipboardArchive;
class ClipboardHistory;
class FocusTimer;
class HardwareMonitor;
class InteractionLocks;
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

// The panel's state and the owner of every feature: the stores and the feature classes live as
// long as the model and publish their own fields; the model keeps what the panel itself shows,
// runs the operations that tie the features together and carries the closures through which views
// and stores ask the application delegate to open, close or re-lay out the panel. Main thread only.
class Model : public QObject {
    Q_OBJECT
    // The panel.
    Q_PROPERTY(kestrum::Page page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool panelPinned READ panelPinned WRITE setPanelPinned NOTIFY panelPinnedChanged)
    Q_PROPERTY(double notchWidth READ notchWidth WRITE setNotchWidth NOTIFY notchWidthChanged)
    Q_PROPERTY(double notchHeight READ notchHeight WRITE setNotchHeight NOTIFY notchHeightChanged)
    Q_PROPERTY(QList<kestrum::Notice> notices READ notices WRITE setNotices NOTIFY noticesChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString hotkeyStatus READ hotkeyStatus WRITE setHotkeyStatus NOTIFY hotkeyStatusChanged)
    // Setup.
    Q_PROPERTY(bool introActive READ introActive WRITE setIntroActive NOTIFY introActiveChanged)
    Q_PROPERTY(QString settingsSection READ settingsSection WRITE setSettingsSection NOTIFY settingsSectionChanged)
    Q_PROPERTY(bool trusted READ trusted WRITE setTrusted NOTIFY trustedChanged)

public:
    // historyPath: the database file, or empty for the normal location (services on) or an
    // in-memory history (services off).
    Model(const Platform& platform, std::shared_ptr<Defaults> defaults, bool startServices,
        std::shared_ptr<Pasteboard> clipboard, const QString& historyPath = {}, QObject* parent = nullptr);
    ~Model() override;

    const Platform& platform() const { return m_platform; }
    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }
    const std::shared_ptr<Pasteboard>& clipboard() const { return m_clipboard; }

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

    // The panel. The page's change handler stores it and re-lays out the panel; notices are
    // stored on every change; a message goes again after a few seconds.
    Page page() const { return m_page; }
    void setPage(Page page);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool value);
    bool panelPinned() const { return m_panelPinned; }
    void setPanelPinned(bool value);
    double notchWidth() const { return m_notchWidth; }
    void setNotchWidth(double value);
    double notchHeight() const { return m_notchHeight; }
    void setNotchHeight(double value);
    const QList<Notice>& notices() const { return m_notices; }
    void setNotices(const QList<Notice>& notices);
    void addNotice(const QString& title, const QString& detail);
    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    const QString& hotkeyStatus() const { return m_hotkeyStatus; }
    void setHotkeyStatus(const QString& value);
    Preferences& preferences() const { return *m_preferences; }
    // While one is held (an open panel, a share, a capture), hovering away leaves the panel open.
    int interactionLocks() const;
    void raiseInteractionLock();
    void lowerInteractionLock();
    // Shows an open panel above the notch panel and holds an interaction lock until it is closed.
    // The completion gets the chosen URLs (empty on cancel) and runs before the lock is lowered.
    void present(const FileDialogRequest& request, std::function<void(QList<QUrl>)> completion);

    // Heartbeat and focus timer.
    void tick();
    // The heartbeats so far.
    qint64 ticks() const { return m_ticks; }
    // The repeating 1 s heartbeat; null with services off.
    QTimer* timer() const { return m_timer; }
    void stopTimer();
    FocusTimer& focusTimer() const { return *m_focus; }
    void setDuration(qint64 minutes);
    void toggleTimer();
    QString timeText() const;
    void persistFocus();
    qint64 seconds() const;
    bool timerRunning() const;
    const std::optional<QDateTime>& deadline() const;

    // Clipboard history.
    ClipboardHistory& clipboardHistory() const { return *m_history; }
    void pollClipboard();
    // What the history page does when the user picks an entry: puts the text on the pasteboard as
    // a new plain-text item, takes the new change count as seen so that the own copy is not
    // captured, and closes the panel. When the pasteboard refuses the write (another application
    // copied after it), nothing of that happens and it returns false: that copy is captured by the
    // next poll instead of being taken for the own one.
    bool copyBack(const QString& text);
    void deleteClip(const Clip& clip);
    void clearHistory();
    // At quit: the last try to write the copies that still wait for a history file held by
    // another process.
    void flushHistory();
    // The open archive; null while the history file is closed or not open yet.
    ClipboardArchive* archive() const;
    const QList<Clip>& clips() const;
    const QString& historyStorageError() const;

    // Shelf: desktop entries go to the apps, other files to the files; each once.
    Shelf& shelf() const { return *m_shelf; }
    void addFiles(const QList<QUrl>& urls);
    void persistShelf();
    // The shelf's open panel, for files and folders or, with appOnly, for applications.
    void chooseFiles(bool appOnly);
    // What chooseFiles does with the chosen URLs: hands them to addFiles, also when there are none
    // (the shelf is then stored). The shelf page's own panels use it too.
    std::function<void(QList<QUrl>)> chooseFilesCompletion();
    // Starts a share of the URLs, or says in the message why not.
    void airDrop(const QList<QUrl>& urls);

    // Hardware status.
    HardwareMonitor& hardwareMonitor() const { return *m_hardware; }
    void refreshHardware();
    // Flips the hardware mute of the default microphone, then reads the hardware again.
    void toggleMute();

    // Menu commands.
    MenuCommands& menuCommands() const { return *m_menuCommands; }
    void readCommands(std::optional<RunningApplication> app);
    // Presses the item's menu entry in the target application after the panel has collapsed.
    void executeCommand(const CommandItem& item);

    // Productivity.
    Productivity& productivity() const { return *m_productivity; }

    // Media.
    MediaPlayback& mediaPlayback() const { return *m_mediaPlayback; }
    ArtworkStore& artwork() const { return *m_artwork; }
    TrackToastSettings& trackToastSettings() const { return *m_trackToastSettings; }
    // Starts one poll of the running players unless switched off or a poll is in flight.
    void refreshMedia();
    // Sends "playpause", "next track" or "previous track" to the current player; any other text
    // does nothing.
    void mediaAction(const QString& action);
    // Moves the current track to a position in seconds, showing it at once.
    void seek(double seconds);

    // Menu bar apps.
    MenuBarApps& menuApps() const { return *m_menuApps; }

    // Weather.
    WeatherStore& weather() const { return *m_weather; }

    // Screen capture: asks where the file goes, then runs the screenshot tool and puts its file on
    // the shelf.
    CaptureRunner& captureRunner() const { return *m_captureRunner; }
    void capture(CaptureKind kind);
    bool captureBusy() const;

    // Setup (ModelSetup.cpp).
    PermissionStore& permissions() const { return *m_permissions; }
    LoginItemStore& loginItem() const { return *m_loginItem; }
    OnboardingState& onboarding() const { return *m_onboarding; }
    bool introActive() const { return m_introActive; }
    void setIntroActive(bool value);
    const QString& settingsSection() const { return m_settingsSection; }
    void setSettingsSection(const QString& value);
    // The Accessibility trust; notifies only when it changes.
    bool trusted() const { return m_trusted; }
    void setTrusted(bool value);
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

Q_SIGNALS:
    void pageChanged();
    void expandedChanged();
    void panelPinnedChanged();
    void notchWidthChanged();
    void notchHeightChanged();
    void noticesChanged();
    void messageChanged();
    void hotkeyStatusChanged();
    void introActiveChanged();
    void settingsSectionChanged();
    void trustedChanged();

private:
    // The feature classes and the ties from what they announce to the panel.
    void makeFeatures();

    Platform m_platform;
    std::shared_ptr<Defaults> m_defaults;
    std::shared_ptr<Pasteboard> m_clipboard;
    // The stores in the order of their making; the features after them, so that they go first.
    std::unique_ptr<PermissionStore> m_permissions;
    std::unique_ptr<LoginItemStore> m_loginItem;
    std::unique_ptr<ArtworkStore> m_artwork;
    std::unique_ptr<MenuBarApps> m_menuApps;
    std::unique_ptr<TrackToastSettings> m_trackToastSettings;
    std::unique_ptr<OnboardingState> m_onboarding;
    std::unique_ptr<WeatherStore> m_weather;
    std::unique_ptr<Productivity> m_productivity;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<SerialQueue> m_commandQueue;
    std::unique_ptr<SerialQueue> m_mediaQueue;
    std::unique_ptr<InteractionLocks> m_locks;
    std::unique_ptr<ClipboardHistory> m_history;
    std::unique_ptr<FocusTimer> m_focus;
    std::unique_ptr<HardwareMonitor> m_hardware;
    std::unique_ptr<MediaPlayback> m_mediaPlayback;
    std::unique_ptr<Shelf> m_shelf;
    std::unique_ptr<CaptureRunner> m_captureRunner;
    std::unique_ptr<MenuCommands> m_menuCommands;
    QTimer* m_timer = nullptr;
    qint64 m_ticks = 0;
    WorkItemHandle m_messageDismiss;

    Page m_page = Page::home;
    bool m_expanded = false;
    bool m_panelPinned = false;
    double m_notchWidth = 185.0;
    double m_notchHeight = 32.0;
    QList<Notice> m_notices;
    QString m_message;
    QString m_hotkeyStatus;
    bool m_introActive = false;
    QString m_settingsSection = QStringLiteral("Ansicht");
    bool m_trusted = false;
};

} // namespace kestrum
