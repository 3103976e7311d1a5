// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/MenuBarApps.h"

#include <QCollator>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kestrum {

using namespace menuapps;

namespace {

QSet<QString> readSet(const Defaults& defaults, const QString& key)
{
    const auto list = defaults.stringArray(key);
    return list ? QSet<QString>(list->cbegin(), list->cend()) : QSet<QString>();
}

// Plain code-unit order, not the locale's; ids are ASCII in practice, where the two agree.
QStringList sortedList(const QSet<QString>& set)
{
    QStringList list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

const QString kSeparatorTitle = QStringLiteral("│");

} // namespace

QList<MenuBarEntry> scanMenuExtras(MenuExtras& extras, const std::optional<QString>& ownBundleId)
{
    QList<MenuBarEntry> raw;
    for (const MenuExtraApp& app : extras.runningApplications()) {
        if (!app.bundleId)
            continue;
        if (ownBundleId && *app.bundleId == *ownBundleId)
            continue;
        const QString bundleId = *app.bundleId;
        const QString name = app.name ? *app.name : bundleId;
        const auto children = extras.extras(app);
        if (!children)
            continue;
        for (qsizetype index = 0; index < children->size(); ++index) {
            const MenuExtraReading& child = children->at(index);
            if (!child.actions)
                continue;
            if (!child.actions->contains(kPressAction) && !child.actions->contains(kShowMenuAction))
                continue;
            const QString item = child.identifier && !child.identifier->isEmpty()
                ? *child.identifier
                : QStringLiteral("item-") + QString::number(index);
            QString detail;
            if (child.title && !child.title->isEmpty())
                detail = *child.title;
            else if (child.description)
                detail = *child.description;
            else
                detail = name;
            QStringList label;
            for (const auto* text : {&child.title, &child.description, &child.help})
                if (*text)
                    label.append(**text);
            MenuBarEntry entry;
            entry.id = bundleId + QLatin1Char(':') + item;
            entry.appID = bundleId;
            entry.name = name;
            entry.detail = detail;
            entry.notificationLabel = label.join(QStringLiteral(" · "));
            entry.element = child.element;
            entry.x = child.x.value_or(0.0);
            raw.append(entry);
        }
    }
    return raw;
}

QList<MenuBarEntry> sortedUniqueEntries(const QList<MenuBarEntry>& raw)
{
    QList<MenuBarEntry> unique;
    QSet<QString> seen;
    for (const MenuBarEntry& entry : raw) {
        if (seen.contains(entry.id))
            continue;
        seen.insert(entry.id);
        unique.append(entry);
    }
    // The C locale's collation knows no numeric order; the Finder's order has it in every locale.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator{locale};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(unique.begin(), unique.end(),
        [&collator](const MenuBarEntry& a, const MenuBarEntry& b) { return collator.compare(a.name, b.name) < 0; });
    return unique;
}

double hiddenSeparatorLength(const QList<QRectF>& screens)
{
    if (screens.isEmpty())
        return 4096.0;
    double widest = 0.0;
    for (const QRectF& frame : screens)
        widest = std::max(widest, frame.width());
    return std::max(2.0 * widest, 2048.0);
}

MenuBarApps::MenuBarApps(
    std::shared_ptr<Defaults> defaults, MenuExtras& extras, Scheduler& scheduler, QueueFactory& queues, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_extras(extras)
    , m_scheduler(scheduler)
    , m_queue(queues.make(kMenuAppsQueueLabel))
{
    // Assigned directly: the setters would configure and start things.
    m_notificationsEnabled = m_defaults->boolValue(kMenuAppsNotificationsEnabledKey);
    m_notificationSelection = readSet(*m_defaults, kMenuAppsNotificationSelectionKey);
    m_enabled = m_defaults->boolValue(kMenuAppsEnabledKey);
    m_selected = readSet(*m_defaults, kMenuAppsSelectedKey);
}

MenuBarApps::~MenuBarApps() = default;

void MenuBarApps::setEnabled(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT enabledChanged();
    Q_EMIT changed();
    m_defaults->setBool(kMenuAppsEnabledKey, m_enabled);
    configure();
}

void MenuBarApps::setNotificationsEnabled(bool enabled)
{
    m_notificationsEnabled = enabled;
    Q_EMIT notificationsEnabledChanged();
    Q_EMIT changed();
    m_defaults->setBool(kMenuAppsNotificationsEnabledKey, m_notificationsEnabled);
    configureMonitoring();
}

QList<MenuBarEntry> MenuBarApps::chosen() const
{
    QList<MenuBarEntry> out;
    for (const MenuBarEntry& entry : m_entries)
        if (m_selected.contains(entry.id))
            out.append(entry);
    return out;
}

void MenuBarApps::setScanning(bool scanning)
{
    m_scanning = scanning;
    Q_EMIT scanningChanged();
    Q_EMIT changed();
}

void MenuBarApps::setHidden(bool hidden)
{
    m_hidden = hidden;
    Q_EMIT hiddenChanged();
    Q_EMIT changed();
}

void MenuBarApps::setMessage(const QString& message)
{
    m_message = message;
    Q_EMIT messageChanged();
    Q_EMIT changed();
}

void MenuBarApps::setEntries(QList<MenuBarEntry> entries)
{
    m_entries = std::move(entries);
    Q_EMIT entriesChanged();
    Q_EMIT changed();
}

void MenuBarApps::storeSet(const QString& key, const QSet<QString>& set)
{
    m_defaults->setStringArray(key, sortedList(set));
}

void MenuBarApps::configure()
{
    if (!m_started)
        return;
    m_generation = QUuid::createUuid();
    setScanning(false);
    if (m_enabled) {
        if (!m_separator && m_statusItems) {
            QPointer<MenuBarApps> self(this);
            StatusItemSpec toggle;
            toggle.length = kToggleLength;
            toggle.autosaveName = QStringLiteral("Kestrum.MenuApps.Toggle");
            toggle.symbol = QStringLiteral("chevron.left");
            toggle.accessibleDescription = QStringLiteral("Kestrum: Menüleisten-Gruppe einblenden");
            toggle.tooltip = QStringLiteral("Kestrum: Menüleisten-Gruppe ein-/ausblenden");
            toggle.onClick = [self] {
                if (self)
                    self->toggleGroup();
            };
            StatusItemSpec separator;
            separator.length = kVisibleSeparatorLength;
            separator.autosaveName = QStringLiteral("Kestrum.MenuApps.Separator");
            separator.title = kSeparatorTitle;
            separator.tooltip = QStringLiteral("Gewünschte Symbole mit ⌘ links hierhin ziehen");
            separator.onClick = [self] {
                if (self)
                    self->showConfiguration();
            };
            m_control = m_statusItems->createItem(toggle);
            m_separator = m_statusItems->createItem(separator);
        }
        configureMonitoring();
        refresh();
        setMessage(kConfiguredText);
    } else {
        shutdown();
        setEntries({});
        setMessage(kOffText);
    }
}

void MenuBarApps::stopMonitor()
{
    m_monitor.reset();
    m_noticePolicy.counts.clear();
}

void MenuBarApps::shutdown()
{
    stopMonitor();
    // Separator first: removing the stretched one brings back every icon it pushed aside.
    m_separator.reset();
    m_control.reset();
    setHidden(false);
}

void MenuBarApps::revealGroup()
{
    if (m_separator)
        m_separator->setLength(kVisibleSeparatorLength);
    setHidden(false);
}

void MenuBarApps::setSelected(const QString& id, bool on)
{
    revealGroup();
    if (on)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    Q_EMIT selectedChanged();
    Q_EMIT changed();
    storeSet(kMenuAppsSelectedKey, m_selected);
    configureMonitoring();
}

void MenuBarApps::setNotifications(const QString& id, bool on)
{
    if (on)
        m_notificationSelection.insert(id);
    else
        m_notificationSelection.remove(id);
    Q_EMIT notificationSelectionChanged();
    Q_EMIT changed();
    storeSet(kMenuAppsNotificationSelectionKey, m_notificationSelection);
    configureMonitoring();
    // A newly watched counter gets its first reading, its baseline, at once.
    refresh();
}

void MenuBarApps::showConfiguration()
{
    revealGroup();
    if (openSettings)
        openSettings();
}

void MenuBarApps::refresh(std::function<void()> completion)
{
    if (!m_enabled || m_scanning)
        return;
    if (!m_extras.isTrusted()) {
        setMessage(kScanNoTrustText);
        return;
    }
    setScanning(true);
    const QUuid token = m_generation;
    const std::optional<QString> own = m_extras.ownBundleId();
    QPointer<MenuBarApps> self(this);
    MenuExtras* extras = &m_extras;
    m_queue->async([self, extras, own, token, completion = std::move(completion)] {
        QList<MenuBarEntry> raw = scanMenuExtras(*extras, own);
        // The store is looked at on the main thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, raw = std::move(raw), token, completion] {
                if (self)
                    self->apply(raw, token, completion);
            },
            Qt::QueuedConnection);
    });
}

void MenuBarApps::apply(const QList<MenuBarEntry>& raw, const QUuid& token, const std::function<void()>& completion)
{
    if (!m_enabled || m_generation != token)
        return;
    setEntries(sortedUniqueEntries(raw));
    setScanning(false);
    if (m_notificationsEnabled) {
        // Copied: the hook may change the store.
        const QList<MenuBarEntry> entries = m_entries;
        for (const MenuBarEntry& entry : entries) {
            if (!m_selected.contains(entry.id) || !m_notificationSelection.contains(entry.id))
                continue;
            if (const auto count = m_noticePolicy.observe(entry.id, entry.notificationLabel); count && onNotification)
                onNotification(entry, *count);
        }
    }
    setMessage(raw.isEmpty() ? kNoneFoundText : QString::number(raw.size()) + kFoundSuffix);
    if (completion)
        completion();
}

void MenuBarApps::open(const MenuBarEntry& entry)
{
    if (!m_enabled || !m_selected.contains(entry.id))
        return;
    if (!m_extras.isTrusted()) {
        setMessage(kOpenNoTrustText);
        return;
    }
    // The group stays revealed afterwards; the chevron folds it back.
    revealGroup();
    if (beforeOpen)
        beforeOpen();
    const QUuid token = m_generation;
    QPointer<MenuBarApps> self(this);
    m_scheduler.after(kOpenDelaySeconds, [self, entry, token] {
        if (!self || !self->m_enabled || self->m_generation != token || !self->m_selected.contains(entry.id))
            return;
        MenuExtras* extras = &self->m_extras;
        self->m_queue->async([self, extras, entry, token] {
            const QStringList actions = extras->actionNames(entry.element).value_or(QStringList());
            const QString action = actions.contains(kPressAction) ? kPressAction : kShowMenuAction;
            MenuExtraPress press = extras->perform(entry.element, action);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, extras, entry, token, press = std::move(press)] {
                    if (!self || !self->m_enabled || self->m_generation != token)
                        return;
                    // The text says what happened: a menu opened, the application acted, or
                    // nothing (also a handed-over menu with nothing to show).
                    bool worked = press.code == 0;
                    if (worked && press.menu) {
                        const MenuExtraElementRef element = entry.element;
                        worked = extras->presentMenu
                            && extras->presentMenu(
                                *press.menu, [extras, element](int id) { extras->menuItemChosen(element, id); });
                    }
                    self->setMessage(!worked   ? kPressFailedText
                            : press.activated ? kActivatedText
                                              : kOpenedText);
                },
                Qt::QueuedConnection);
        });
    });
}

void MenuBarApps::adoptGroup()
{
    if (!m_enabled || m_scanning)
        return;
    if (!m_statusItems || !m_statusItems->supportsGroupHiding()) {
        setMessage(kHidingUnsupportedText);
        return;
    }
    revealGroup();
    QPointer<MenuBarApps> self(this);
    m_scheduler.after(kAdoptDelaySeconds, [self] {
        if (!self)
            return;
        self->refresh([self] {
            if (self)
                self->groupStep();
        });
    });
}

void MenuBarApps::groupStep()
{
    if (!m_separator)
        return;
    const auto frame = m_separator->windowFrame();
    if (!frame)
        return;
    const double limit = frame->left();
    QList<MenuBarEntry> group;
    for (const MenuBarEntry& entry : m_entries)
        if (entry.x > 0.0 && entry.x < limit)
            group.append(entry);
    if (group.isEmpty()) {
        setMessage(kEmptyGroupText);
        return;
    }
    for (const MenuBarEntry& entry : group)
        m_selected.insert(entry.id);
    Q_EMIT selectedChanged();
    Q_EMIT changed();
    storeSet(kMenuAppsSelectedKey, m_selected);
    m_separator->setLength(hiddenSeparatorLength(m_statusItems ? m_statusItems->screenFrames() : QList<QRectF>()));
    setHidden(true);
    configureMonitoring();
    setMessage(kHiddenText);
}

void MenuBarApps::toggleGroup()
{
    if (m_hidden)
        revealGroup();
    else
        adoptGroup();
}

void MenuBarApps::configureMonitoring()
{
    stopMonitor();
    if (!m_started || !m_enabled || !m_notificationsEnabled)
        return;
    const bool watched = std::any_of(m_selected.cbegin(), m_selected.cend(),
        [this](const QString& id) { return m_notificationSelection.contains(id); });
    if (!watched)
        return;
    m_monitor = std::make_unique<QTimer>();
    m_monitor->setInterval(int(kMonitorSeconds * 1000));
    connect(m_monitor.get(), &QTimer::timeout, this, &MenuBarApps::monitorTick);
    m_monitor->start();
}

} // namespace kestrum
