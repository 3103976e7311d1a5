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
constexpr double kReadBudget = 2.0;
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
        if (depth == 1) {
            const QString key = title.trimmed().toLower();
            // The system menu of other desktops is never listed.
            if (key == QLatin1String("apple") || key == QString(QChar(0xF8FF)))
                return;
        }
        const AxValue charValue = read(element, axattr::kCmdChar);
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

void Model::readCommands(std::optional<RunningApplication> app)
{
    refreshPermissions();
    Applications& apps = m_platform.applications;
    std::optional<RunningApplication> target;
    if (app && app->pid != apps.ownPid())
        target = app;
    else
        target = commandTarget;
    if (!target || apps.isTerminated(*target)) {
        setCommands({});
        setCommandStatus(kHint);
        return;
    }
    commandTarget = target;
    setCommandApp(target->name.isEmpty() ? QStringLiteral("Aktive App") : target->name);
    setCommands({});
    setCommandLoading(true);
    setCommandStatus(QStringLiteral("Menübefehle werden gelesen …"));
    const qint64 generation = ++commandGeneration;
    const qint32 pid = qint32(target->pid);

    Accessibility& ax = m_platform.accessibility;
    const Clock& clock = m_platform.clock;
    QPointer<Model> self(this);
    commandQueue().async([self, pid, generation, &ax, &clock] {
        const AxElement application = ax.applicationElement(pid);
        ax.setMessagingTimeout(application, kReadTimeout);
        const AxAttribute bar = ax.attribute(application, axattr::kMenuBar);
        MenuWalk walk{ax, clock, pid, 0.0, {}};
        if (bar.code == ax::kSuccess && std::holds_alternative<AxElement>(bar.value)) {
            walk.deadline = clock.uptime() + kReadBudget;
            walk.walk(std::get<AxElement>(bar.value), QString(), 0);
        }
        onMainThread([self, generation, code = bar.code, items = std::move(walk.items)] {
            if (!self || self->commandGeneration != generation)
                return;
            self->setCommandLoading(false);
            self->setCommands(items);
            self->setCommandStatus(CommandAccess::message(code, items.size()));
        });
    });
}

void Model::executeCommand(const CommandItem& item)
{
    Applications& apps = m_platform.applications;
    Accessibility& ax = m_platform.accessibility;
    const auto refuse = [this] { setCommandStatus(kUnavailable); };
    if (m_commandExecuting || !item.enabled || !ax.isProcessTrusted(false))
        return refuse();
    const std::optional<RunningApplication> app = apps.application(item.pid);
    if (!app || apps.isTerminated(*app) || !commandTarget || app->pid != commandTarget->pid)
        return refuse();

    setCommandExecuting(true);
    if (close)
        close();
    if (!apps.activate(*app)) {
        setCommandExecuting(false);
        setCommandStatus(QStringLiteral("Die Ziel-App konnte nicht aktiviert werden."));
        return;
    }
    QPointer<Model> self(this);
    m_platform.scheduler.after(kPressDelay, [self, item, &ax, &apps] {
        if (!self)
            return;
        self->commandQueue().async([self, item, &ax, &apps] {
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
                self->setCommandExecuting(false);
                self->setCommandStatus(result != ax::kSuccess ? kGone : QStringLiteral("Befehl ausgeführt: ") + name);
            });
        });
    });
}

} // namespace kestrum
