#pragma once

#include "platform/Defaults.h"
#include "platform/SerialQueue.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>

namespace kestrum {

inline const QString kMenuAppsEnabledKey = QStringLiteral("menuApps.enabled");
inline const QString kMenuAppsQueueLabel = QStringLiteral("Kestrum.menuApps");

// The menu bar apps feature: other apps' menu bar icons gathered behind the panel. Nothing runs
// until the application delegate has started it.
class MenuBarApps final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    // Reads the stored settings; starts nothing and calls no hook.
    MenuBarApps(std::shared_ptr<Defaults> defaults, QueueFactory& queues, QObject* parent = nullptr);

    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }

    bool enabled() const { return m_enabled; }
    // Stored on every assignment, which then runs configure().
    void setEnabled(bool enabled);

    // The delegate starts the store at launch, right before the first configure().
    bool started() const { return m_started; }
    void setStarted(bool started) { m_started = started; }

    // Token of the current configuration; work that comes back under another one is dropped.
    QUuid generation() const { return m_generation; }

    // Does nothing until started; then renews the generation and brings the feature in line with
    // `enabled`, shutting it down when it is off.
    void configure();
    // Takes the feature out of the menu bar. Called when it is switched off and at termination.
    void shutdown();

    // Hooks set by the delegate: show the feature's settings; collapse the panel before another
    // app's menu opens.
    std::function<void()> openSettings;
    std::function<void()> beforeOpen;

Q_SIGNALS:
    void enabledChanged();

private:
    std::shared_ptr<Defaults> m_defaults;
    bool m_enabled = false;
    bool m_started = false;
    QUuid m_generation = QUuid::createUuid();
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace kestrum
