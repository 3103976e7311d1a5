// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "menubar/MenuNoticePolicy.h"
#include "platform/Defaults.h"
#include "platform/MenuExtras.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"
#include "platform/StatusItems.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>

class QTimer;

namespace kestrum {

inline const QString kMenuAppsEnabledKey = QStringLiteral("menuApps.enabled");
inline const QString kMenuAppsNotificationsEnabledKey = QStringLiteral("menuApps.notificationsEnabled");
inline const QString kMenuAppsSelectedKey = QStringLiteral("menuApps.selected");
inline const QString kMenuAppsNotificationSelectionKey = QStringLiteral("menuApps.notificationSelection");
inline const QString kMenuAppsQueueLabel = QStringLiteral("Kestrum.menuApps");

namespace menuapps {
inline const QString kInitialText = QStringLiteral("Erst aktivieren, dann die gewünschten Symbole auswählen.");
inline const QString kConfiguredText = QStringLiteral(
    "Symbole auswählen. Zum Ausblenden mit ⌘ links neben den Trennstrich ziehen und die Gruppe übernehmen.");
inline const QString kOffText
    = QStringLiteral("Menüleisten-Integration ausgeschaltet. Alle Originalsymbole sind wieder sichtbar.");
inline const QString kScanNoTrustText = QStringLiteral("Bedienungshilfen für Kestrum freigeben und erneut suchen.");
inline const QString kFoundSuffix = QStringLiteral(" bedienbare Symbole gefunden.");
inline const QString kNoneFoundText
    = QStringLiteral("Keine bedienbaren Menüleistensymbole gefunden. Freigabe prüfen und erneut suchen.");
inline const QString kOpenNoTrustText = QStringLiteral("Bedienungshilfen sind nicht freigegeben.");
inline const QString kOpenedText
    = QStringLiteral("Originalmenü geöffnet. Mit dem Kestrum-Pfeil oben die Gruppe wieder einklappen.");
// A press the icon's application acted on itself, without a menu.
inline const QString kActivatedText
    = QStringLiteral("Symbol aktiviert. Mit dem Kestrum-Pfeil oben die Gruppe wieder einklappen.");
inline const QString kPressFailedText = QStringLiteral(
    "Dieses Symbol lässt sich nicht fernbedienen. Es bleibt oben erreichbar; gegebenenfalls Liste aktualisieren.");
inline const QString kHidingUnsupportedText = QStringLiteral(
    "Ausblenden ist auf dieser macOS-Version noch nicht unterstützt. App-Auswahl und Menüzugriff bleiben verfügbar.");
inline const QString kEmptyGroupText
    = QStringLiteral("Zuerst gewünschte Symbole mit ⌘ links neben den Kestrum-Trennstrich ziehen.");
inline const QString kHiddenText = QStringLiteral(
    "Gruppe ausgeblendet. Öffnen über Kestrum; der Pfeil oben blendet die Originale jederzeit wieder ein.");

inline constexpr double kVisibleSeparatorLength = 12.0;
inline constexpr double kToggleLength = 22.0;
inline constexpr double kMonitorSeconds = 10.0;
inline constexpr double kOpenDelaySeconds = 0.25;
inline constexpr double kAdoptDelaySeconds = 0.3;
} // namespace menuapps

// One menu bar icon of another app as the last scan found it.
struct MenuBarEntry {
    // appID, ":", and the item identifier; the identity everywhere (selections, baselines).
    QString id;
    QString appID;
    QString name;
    QString detail;
    QString notificationLabel;
    MenuExtraElementRef element;
    double x = 0.0;
};

// The Part's scan of every application's row of icons, off the main thread: the raw list in scan
// order, duplicates included. `ownBundleId` is left out.
QList<MenuBarEntry> scanMenuExtras(MenuExtras& extras, const std::optional<QString>& ownBundleId);
// Applied to a raw scan: the first entry of each id, sorted stably by name in the Finder's order
// (case-insensitive, numbers by value, current locale).
QList<MenuBarEntry> sortedUniqueEntries(const QList<MenuBarEntry>& raw);
// The length of the stretched separator for these screen frames.
double hiddenSeparatorLength(const QList<QRectF>& screens);

// The menu bar apps feature: other apps' menu bar icons gathered behind the panel. Nothing runs
// until the application delegate has started it.
class MenuBarApps final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
            notificationsEnabledChanged)
    Q_PROPERTY(bool hidden READ hidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    // Reads the stored settings; starts nothing and calls no hook.
    MenuBarApps(std::shared_ptr<Defaults> defaults, MenuExtras& extras, Scheduler& scheduler, QueueFactory& queues,
        QObject* parent = nullptr);
    ~MenuBarApps() override;

    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }

    bool enabled() const { return m_enabled; }
    // Stored on every assignment, which then runs configure().
    void setEnabled(bool enabled);
    bool notificationsEnabled() const { return m_notificationsEnabled; }
    // Stored on every assignment, which then runs configureMonitoring().
    void setNotificationsEnabled(bool enabled);
    const QSet<QString>& notificationSelection() const { return m_notificationSelection; }
    const QSet<QString>& selected() const { return m_selected; }
    const QList<MenuBarEntry>& entries() const { return m_entries; }
    // The entries whose id is selected, in the order of `entries`.
    QList<MenuBarEntry> chosen() const;
    bool hidden() const { return m_hidden; }
    bool scanning() const { return m_scanning; }
    const QString& message() const { return m_message; }
    const MenuNoticePolicy& noticePolicy() const { return m_noticePolicy; }
    bool monitoring() const { return m_monitor != nullptr; }
    MenuExtras& extras() const { return m_extras; }

    // The delegate hands over the status area and starts the store at launch, right before the
    // first configure().
    void setStatusItems(StatusItems* items) { m_statusItems = items; }
    bool started() const { return m_started; }
    void setStarted(bool started) { m_started = started; }
    // The feature's own items while it is on: the chevron toggle and the separator.
    StatusItem* control() const { return m_control.get(); }
    StatusItem* separator() const { return m_separator.get(); }

    // Token of the current configuration; work that comes back under another one is dropped.
    QUuid generation() const { return m_generation; }

    // Does nothing until started; then renews the generation and brings the feature in line with
    // `enabled`, shutting it down when it is off.
    void configure();
    // Takes the feature out of the menu bar. Called when it is switched off and at termination.
    void shutdown();
    void setSelected(const QString& id, bool on);
    void setNotifications(const QString& id, bool on);
    // The separator was clicked.
    void showConfiguration();

    // Starts a scan unless one is under way; the completion runs once its result is applied.
    void refresh(std::function<void()> completion = {});
    // Opens the entry's own menu (presses its icon) a moment after the panel collapsed.
    void open(const MenuBarEntry& entry);

    // Takes the icons left of the separator into the selection and pushes them out of sight.
    void adoptGroup();
    // The chevron was clicked.
    void toggleGroup();
    // The separator back to its short length; the group is visible again.
    void revealGroup();

    // Restarts the counter check (and forgets every baseline) when counters are to be watched.
    void configureMonitoring();
    // What each tick of the counter check does.
    void monitorTick() { refresh(); }

    // Hooks set by the delegate: show the feature's settings; collapse the panel before another
    // app's menu opens. Set by the notice wing: an entry's unread counter rose.
    std::function<void()> openSettings;
    std::function<void()> beforeOpen;
    std::function<void(const MenuBarEntry&, qint64)> onNotification;

Q_SIGNALS:
    void enabledChanged();
    void notificationsEnabledChanged();
    void notificationSelectionChanged();
    void entriesChanged();
    void selectedChanged();
    void hiddenChanged();
    void scanningChanged();
    void messageChanged();
    // Any of the published fields above changed.
    void changed();

private:
    void setScanning(bool scanning);
    void setHidden(bool hidden);
    void setMessage(const QString& message);
    void setEntries(QList<MenuBarEntry> entries);
    void apply(const QList<MenuBarEntry>& raw, const QUuid& token, const std::function<void()>& completion);
    void groupStep();
    void storeSet(const QString& key, const QSet<QString>& set);
    void stopMonitor();

    std::shared_ptr<Defaults> m_defaults;
    MenuExtras& m_extras;
    Scheduler& m_scheduler;
    StatusItems* m_statusItems = nullptr;
    bool m_enabled = false;
    bool m_notificationsEnabled = false;
    QSet<QString> m_notificationSelection;
    MenuNoticePolicy m_noticePolicy;
    std::unique_ptr<QTimer> m_monitor;
    QList<MenuBarEntry> m_entries;
    QSet<QString> m_selected;
    bool m_hidden = false;
    bool m_scanning = false;
    QString m_message = menuapps::kInitialText;
    bool m_started = false;
    QUuid m_generation = QUuid::createUuid();
    std::unique_ptr<StatusItem> m_separator;
    std::unique_ptr<StatusItem> m_control;
    // Last, so it is joined before anything its work refers to goes away.
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace kestrum
