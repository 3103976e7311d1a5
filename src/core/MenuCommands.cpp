// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuCommands.h"

#include "core/CommandAccess.h"
#include "core/Model.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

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
            QString keys;
            if (std::holds_alternative<qint64>(modValue)) {
                const qint64 mods = std::get<qint64>(modValue);
                if (mods & axmod::kControl)
                    keys += QChar(0x2303);
                if (mods & axmod::kOption)
                    keys += QChar(0x2325);
                if (mods & axmod::kShift)
                    keys += QChar(0x21E7);
                if (!(mods & axmod::kNoCommand))
                    keys += QChar(0x2318);
            } else {
                keys = QChar(0x2318);
            }
            keys += cmdChar.toUpper();
            const QString name = path.isEmpty() ? title : path + QStringLiteral(" \u203A ") + title;
            const AxValue enabledValue = read(element, axattr::kEnabled);
            const bool enabled = std::holds_alternative<bool>(enabledValue) && std::get<bool>(enabledValue);
            items.append(CommandItem{QUuid::createUuid(), name, keys, element.handle, pid, enabled});
        }
        const AxValue childrenValue = read(element, axattr::kChildren);
        if (!std::holds_alternative<QList<AxElement>>(childrenValue))
            return;
        const QString childPath = depth == 1 ? title : path;
        for (const AxElement& child : std::get<QList<AxElement>>(childrenValue))
            walk(child, childPath, depth + 1);
    }
};

} // namespace

MenuCommands::MenuCommands(Model& model, Accessibility& accessibility, Applications& applications, const Clock& clock,
    Scheduler& scheduler, SerialQueue& queue)
    : m_model(model)
    , m_accessibility(accessibility)
    , m_applications(applications)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_queue(queue)
{
}

void MenuCommands::read(std::optional<RunningApplication> app)
{
    Model& model = m_model;
    Applications& apps = m_applications;
    std::optional<RunningApplication> target;
    if (app && app->pid != apps.ownPid())
        target = app;
    else
        target = m_target;
    if (!target || apps.isTerminated(*target)) {
        model.setCommands({});
        model.setCommandStatus(kHint);
        return;
    }
    m_target = target;
    model.setCommandApp(target->name.isEmpty() ? QStringLiteral("Aktive App") : target->name);
    model.setCommands({});
    model.setCommandLoading(true);
    model.setCommandStatus(QStringLiteral("Menübefehle werden gelesen …"));
    const qint64 generation = ++m_generation;
    const qint32 pid = qint32(target->pid);

    Accessibility& ax = m_accessibility;
    const Clock& clock = m_clock;
    QPointer<MenuCommands> self(this);
    m_queue.async([self, pid, generation, &ax, &clock, &apps, app = *target] {
        // The window's class stands in until the application's own name is found.
        if (auto name = apps.localizedName(app))
            onMainThread([self, generation, name = std::move(*name)] {
                if (self && self->m_generation == generation)
                    self->m_model.setCommandApp(name);
            });
        const AxElement application = ax.applicationElement(pid);
        ax.setMessagingTimeout(application, kReadTimeout);
        const AxAttribute bar = ax.attribute(application, axattr::kMenuBar);
        MenuWalk walk{ax, clock, pid, 0.0, {}};
        if (bar.code == ax::kSuccess && std::holds_alternative<AxElement>(bar.value)) {
            walk.deadline = clock.uptime() + ax::kMenuReadBudget;
            walk.walk(std::get<AxElement>(bar.value), QString(), 0);
        }
        onMainThread([self, generation, code = bar.code, items = std::move(walk.items)] {
            if (!self || self->m_generation != generation)
                return;
            self->m_model.setCommandLoading(false);
            self->m_model.setCommands(items);
            self->m_model.setCommandStatus(CommandAccess::message(code, items.size()));
        });
    });
}

void MenuCommands::execute(const CommandItem& item)
{
    Model& model = m_model;
    Applications& apps = m_applications;
    Accessibility& ax = m_accessibility;
    const auto refuse = [&model] { model.setCommandStatus(kUnavailable); };
    if (model.commandExecuting() || !item.enabled || !ax.isProcessTrusted(false))
        return refuse();
    const std::optional<RunningApplication> app = apps.application(item.pid);
    if (!app || apps.isTerminated(*app) || !m_target || app->pid != m_target->pid)
        return refuse();

    model.setCommandExecuting(true);
    if (model.close)
        model.close();
    if (!apps.activate(*app)) {
        model.setCommandExecuting(false);
        model.setCommandStatus(QStringLiteral("Die Ziel-App konnte nicht aktiviert werden."));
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
                self->m_model.setCommandExecuting(false);
                self->m_model.setCommandStatus(
                    result != ax::kSuccess ? kGone : QStringLiteral("Befehl ausgeführt: ") + name);
            });
        });
    });
}

} // namespace kestrum
