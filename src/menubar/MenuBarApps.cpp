#include "menubar/MenuBarApps.h"

namespace kestrum {

MenuBarApps::MenuBarApps(std::shared_ptr<Defaults> defaults, QueueFactory& queues, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_enabled(m_defaults->boolValue(kMenuAppsEnabledKey))
    , m_queue(queues.make(kMenuAppsQueueLabel))
{
}

void MenuBarApps::setEnabled(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT enabledChanged();
    m_defaults->setBool(kMenuAppsEnabledKey, m_enabled);
    configure();
}

void MenuBarApps::configure()
{
    if (!m_started)
        return;
    m_generation = QUuid::createUuid();
    if (!m_enabled)
        shutdown();
}

void MenuBarApps::shutdown()
{
    // The store has no status items, counters or timer of its own yet, so there is nothing to
    // take out of the menu bar.
}

} // namespace kestrum
