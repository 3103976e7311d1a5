// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuCommands.h"

#include "core/CommandAccess.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <utility>

namespace kestrum {

namespace {

const QString kHint = QStringLiteral("Andere App aktivieren und Command halten.");
const QString kUnavailable = QStringLiteral("Befehl nicht verfügbar. Bitte die Liste erneut laden.");
const QString kGone = QStringLiteral("Befehl nicht mehr verfügbar. Ziel-App aktivieren und Liste erneut laden.");

constexpr double kReadTimeout = 0.2;
constexpr double kPressTimeout = 0.3;
constexpr double kPressDelay = 0.2;
constexpr int kMaxDepth = 6;
constexpr qsizetype kMaxItems = 400;

// Shared by all levels of one walk over a menu bar.
struct MenuWalk {
    Accessibility& ax;
    const Clock& clock;
    qint32 pid;
    double deadline;
    QList<CommandItem> items;
    // Every element the walk was handed, to give back those that are no item.
    QList<AxElement> seen;

    bool expired() const { return clock.uptime() >= deadline; }

    // A read skipped for the budget counts as absent.
    AxValue read(AxElement element, const QString& name)
    {
        if (expired())
            return {};
        AxAttribute a = ax.attribute(element, name);
        if (a.code != ax::kSuccess)
            return {};
        return std::move(a.value);
    }

    void walk(AxElement element, const QString& path, int depth)
    {
        if (depth > kMaxDepth || items.size() >= kMaxItems || expired())
            return;
        const AxValue titleValue = read(element, axattr::kTitle);
        const QString title = std::holds_alternative<QString>(titleValue) ? std::get<QString>(titleValue) : QString();
        if (depth == 1 && isSystemMenuTitle(title))
            return;
        // A top-level menu only opens its menu: its key is an access key, never a command.
        const AxValue charValue = depth == 1 ? AxValue() : read(element, axattr::kCmdChar);
        const QString cmdChar = std::holds_alternative<QString>(charValue) ? std::get<QString>(charValue) : QString();
        if (!cmdChar.isEmpty()) {
            const AxValue modValue = read(element, axattr::kCmdModifiers);
            const std::optional<qint64> mods = std::holds_alternative<qint64>(modValue)
                ? std::optional<qint64>(std::get<qint64>(modValue))
                : std::nullopt;
            const QString keys = MenuCommands::keysLabel(cmdChar, mods);
            const QString name = path.isEmpty() ? title : path + QStringLiteral(" \u203A ") + title;
            const AxValue enabledValue = read(element, axattr::kEnabled);
            const bool enabled = std::holds_alternative<bool>(enabledValue) && std::get<bool>(enabledValue);
            items.append(CommandItem{QUuid::createUuid(), name, keys, element.handle, pid, enabled});
        }
        const AxValue childrenValue = read(element, axattr::kChildren);
        if (!std::holds_alternative<QList<AxElement>>(childrenValue))
            return;
        const auto& children = std::get<QList<AxElement>>(childrenValue);
        seen.append(children);
        const QString childPath = depth == 1 ? title : path;
        for (const AxElement& child : children)
            walk(child, childPath, depth + 1);
    }

    // Gives back every element but the items'.
    void releaseOthers()
    {
        QSet<quint64> kept;
        kept.reserve(items.size());
        for (const CommandItem& item : items)
            kept.insert(item.element);
        QList<AxElement> others;
        others.reserve(seen.size());
        for (const AxElement& e : std::as_const(seen)) {
            if (!kept.contains(e.handle))
                others.append(e);
        }
        seen = {};
        if (!others.isEmpty())
            ax.release(others);
    }
};

QList<AxElement> elementsOf(const QList<CommandItem>& items)
{
    QList<AxElement> out;
    out.reserve(items.size());
    for (const CommandItem& item : items)
        out.append(AxElement{item.element});
    return out;
}

} // namespace

QString MenuCommands::keysLabel(const QString& character, std::optional<qint64> modifiers)
{
    QString keys;
    if (modifiers) {
        if (*modifiers & axmod::kControl)
            keys += QChar(0x2303);
        if (*modifiers & axmod::kOption)
            keys += QChar(0x2325);
        if (*modifiers & axmod::kShift)
            keys += QChar(0x21E7);
        if (!(*modifiers & axmod::kNoCommand))
            keys += QChar(0x2318);
    } else {
        keys = QChar(0x2318);
    }
    return keys + character.toUpper();
}

MenuCommands::MenuCommands(Accessibility& accessibility, Applications& applications, const Clock& clock,
    Scheduler& scheduler, SerialQueue& queue)
    : m_accessibility(accessibility)
    , m_applications(applications)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_queue(queue)
{
}

void MenuCommands::read(std::optional<RunningApplication> app)
{
    Applications& apps = m_applications;
    std::optional<RunningApplication> target;
    if (app && app->pid != apps.ownPid())
        target = app;
    else
        target = m_target;
    if (!target || apps.isTerminated(*target)) {
        publish({});
        setStatus(kHint);
        return;
    }
    m_target = target;
    setApp(target->name.isEmpty() ? QStringLiteral("Aktive App") : target->name);
    publish({});
    setLoading(true);
    setStatus(QStringLiteral("Menübefehle werden gelesen …"));
    const qint64 generation = ++m_generation;
    const qint32 pid = qint32(target->pid);
    const double started = m_clock.uptime();

    Accessibility& ax = m_accessibility;
    const Clock& clock = m_clock;
    QPointer<MenuCommands> self(this);
    m_queue.async([self, pid, generation, started, &ax, &clock, &apps, app = *target] {
        // The window's class stands in until the application's own name is found.
        if (auto name = apps.localizedName(app))
            onMainThread([self, generation, name = std::move(*name)] {
                if (self && self->m_generation == generation)
                    self->setApp(name);
            });
        const AxElement application = ax.applicationElement(pid);
        ax.setMessagingTimeout(application, kReadTimeout);
        const AxAttribute bar = ax.attribute(application, axattr::kMenuBar);
        MenuWalk walk{ax, clock, pid, 0.0, {}, {}};
        if (bar.code == ax::kSuccess && std::holds_alternative<AxElement>(bar.value)) {
            walk.seen.append(std::get<AxElement>(bar.value));
            walk.deadline = clock.uptime() + ax::kMenuReadBudget;
            walk.walk(std::get<AxElement>(bar.value), QString(), 0);
        }
        walk.releaseOthers();
        onMainThread([self, generation, started, code = bar.code, items = std::move(walk.items)]() mutable {
            if (!self)
                return;
            if (self->m_generation != generation) {
                self->releaseLater(elementsOf(items));
                return;
            }
            self->setLoading(false);
            const qsizetype count = items.size();
            self->publish(std::move(items));
            self->setStatus(CommandAccess::message(code, count));
            qCDebug(lcCore, "menu commands: %lld listed %.1f ms after the read started (code %d)", qint64(count),
                (self->m_clock.uptime() - started) * 1000.0, code);
        });
    });
}

void MenuCommands::execute(const CommandItem& item)
{
    Applications& apps = m_applications;
    Accessibility& ax = m_accessibility;
    const auto refuse = [this] { setStatus(kUnavailable); };
    if (m_executing || !item.enabled || !ax.isProcessTrusted(false))
        return refuse();
    const std::optional<RunningApplication> app = apps.application(item.pid);
    if (!app || apps.isTerminated(*app) || !m_target || app->pid != m_target->pid)
        return refuse();

    setExecuting(true);
    m_pressing = AxElement{item.element};
    Q_EMIT closeRequested();
    if (!apps.activate(*app)) {
        endPress();
        setExecuting(false);
        setStatus(QStringLiteral("Die Ziel-App konnte nicht aktiviert werden."));
        return;
    }
    QPointer<MenuCommands> self(this);
    m_scheduler.after(kPressDelay, [self, item, &ax, &apps] {
        if (!self)
            return;
        self->m_queue.async([self, item, &ax, &apps] {
            const AxElement element{item.element};
            ax.setMessagingTimeout(element, kPressTimeout);
            int result = ax::kInvalidElement;
            qint32 owner = 0;
            if (ax.isProcessTrusted(false) && ax.pid(element, &owner) == ax::kSuccess && owner == item.pid
                && apps.frontmostPid() == qint64(item.pid)) {
                const AxAttribute enabled = ax.attribute(element, axattr::kEnabled);
                if (enabled.code == ax::kSuccess && std::holds_alternative<bool>(enabled.value)
                    && std::get<bool>(enabled.value))
                    result = ax.perform(element, axattr::kPress);
            }
            onMainThread([self, result, name = item.name] {
                if (!self)
                    return;
                self->endPress();
                self->setExecuting(false);
                self->setStatus(result != ax::kSuccess ? kGone : QStringLiteral("Befehl ausgeführt: ") + name);
            });
        });
    });
}

void MenuCommands::publish(QList<CommandItem> items)
{
    QList<AxElement> old = std::exchange(m_held, elementsOf(items));
    // A press in flight still needs its entry; it gives it back when it reports.
    if (m_pressing && old.removeAll(*m_pressing) > 0)
        m_pressReleases = true;
    releaseLater(std::move(old));
    setCommands(items);
}

void MenuCommands::endPress()
{
    if (m_pressing && m_pressReleases)
        releaseLater({*m_pressing});
    m_pressing.reset();
    m_pressReleases = false;
}

void MenuCommands::releaseLater(QList<AxElement> elements)
{
    if (elements.isEmpty())
        return;
    // On the queue, after the presses asked for before.
    Accessibility& ax = m_accessibility;
    m_queue.async([&ax, elements = std::move(elements)] { ax.release(elements); });
}

// Published fields: every assignment notifies.

void MenuCommands::setCommands(const QList<CommandItem>& value)
{
    m_commands = value;
    Q_EMIT commandsChanged();
}

void MenuCommands::setApp(const QString& value)
{
    m_app = value;
    Q_EMIT appChanged();
}

void MenuCommands::setStatus(const QString& value)
{
    m_status = value;
    Q_EMIT statusChanged();
}

void MenuCommands::setLoading(bool value)
{
    m_loading = value;
    Q_EMIT loadingChanged();
}

void MenuCommands::setExecuting(bool value)
{
    m_executing = value;
    Q_EMIT executingChanged();
}

} // namespace kestrum
