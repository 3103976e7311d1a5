// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/DBusValues.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <utility>

namespace kestrum {

namespace {
const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr int kTimeoutMs = 1000;
// Roles and states of the AT-SPI2 enumerations.
constexpr uint kRoleMenuBar = 34;
constexpr uint kStateEnabled = 8;
constexpr uint kStateActive = 1;
// The search for the menu bar gives up after this many elements: far more than any window
// holds above it, far fewer than a long list or table below it.
constexpr int kMenuBarSearchElements = 2000;

bool readEnabled(QDBusConnection& bus)
{
    auto get = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kStatus << QStringLiteral("IsEnabled");
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant v = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

int codeForError(const QString& name)
{
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || name == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return ax::kCannotComplete;
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return ax::kInvalidElement;
    if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface"))
        return ax::kAttributeUnsupported;
    return ax::kFailure;
}

struct Reply {
    int code = ax::kFailure;
    QList<QVariant> args;
};

Reply toReply(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {ax::kSuccess, reply.arguments()};
    if (reply.type() == QDBusMessage::ErrorMessage)
        return {codeForError(reply.errorName()), {}};
    return {ax::kFailure, {}};
}

QDBusMessage request(
    const QString& service, const QString& path, const QString& iface, const QString& method, const QVariantList& args)
{
    auto msg = QDBusMessage::createMethodCall(service, path, iface, method);
    msg.setArguments(args);
    msg.setAutoStartService(false);
    return msg;
}

Reply call(QDBusConnection& bus, const QString& service, const QString& path, const QString& iface,
    const QString& method, const QVariantList& args, int timeoutMs)
{
    return toReply(bus.call(request(service, path, iface, method, args), QDBus::Block, timeoutMs));
}

// An object on the bus: its bus name and path.
using ObjectRef = std::pair<QString, QString>;

// One call to each object at once, the answers in the same order: the round trips overlap.
QList<Reply> callAll(
    QDBusConnection& bus, const QList<ObjectRef>& objects, const QString& iface, const QString& method, int timeoutMs)
{
    QList<QDBusPendingCall> pending;
    pending.reserve(objects.size());
    for (const auto& [service, path] : objects)
        pending.append(bus.asyncCall(request(service, path, iface, method, {}), timeoutMs));
    QList<Reply> out;
    out.reserve(pending.size());
    for (QDBusPendingCall& call : pending) {
        call.waitForFinished();
        out.append(toReply(call.reply()));
    }
    return out;
}

// The application's windows in the same order, those that are active first.
QList<ObjectRef> activeFirst(QDBusConnection& bus, const QList<ObjectRef>& windows, int timeoutMs)
{
    const QList<Reply> states = callAll(bus, windows, kAccessible, QStringLiteral("GetState"), timeoutMs);
    QList<ObjectRef> active, others;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const Reply& s = states.at(i);
        const QList<uint> words
            = s.code == ax::kSuccess ? AtSpiAccessibility::uintList(s.args.value(0)) : QList<uint>();
        (!words.isEmpty() && (words.constFirst() & (1u << kStateActive)) ? active : others).append(windows.at(i));
    }
    return active + others;
}

bool isPressAction(const QString& name)
{
    return name.compare(QLatin1String("Press"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Click"), Qt::CaseInsensitive) == 0;
}

using dbus::hasSignature;

} // namespace

// a(so): references to other objects.
QList<std::pair<QString, QString>> AtSpiAccessibility::objectRefs(const QVariant& value)
{
    QList<std::pair<QString, QString>> out;
    if (!hasSignature(value, QLatin1String("a(so)")))
        return out;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        out.append({service, path.path()});
    }
    arg.endArray();
    return out;
}

QList<uint> AtSpiAccessibility::uintList(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QList<uint>>())
        return value.value<QList<uint>>();
    QList<uint> out;
    if (hasSignature(value, QLatin1String("au")))
        value.value<QDBusArgument>() >> out;
    return out;
}

// a(sss): name, description, key binding.
QList<AtSpiAccessibility::ActionInfo> AtSpiAccessibility::actionList(const QVariant& value)
{
    QList<ActionInfo> out;
    if (!hasSignature(value, QLatin1String("a(sss)")))
        return out;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString name, description, binding;
        arg.beginStructure();
        arg >> name >> description >> binding;
        arg.endStructure();
        out.append({name, binding});
    }
    arg.endArray();
    return out;
}

AtSpiTrust::AtSpiTrust(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // Subscribed before the first read, so no change falls between the two.
    m_bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QDBusMessage)));
    auto* watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &AtSpiTrust::onOwnerChanged);
}

bool AtSpiTrust::store(quint64 generation, bool value)
{
    QMutexLocker lock(&m_lock);
    if (generation == m_generation)
        m_known = value;
    return value;
}

bool AtSpiTrust::enabled()
{
    if (!m_bus.isConnected())
        return false;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_lock);
        if (m_known)
            return *m_known;
        generation = m_generation;
    }
    return store(generation, readEnabled(m_bus));
}

bool AtSpiTrust::enable()
{
    if (!m_bus.isConnected())
        return false;
    if (enabled())
        return true;
    auto set = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Set"));
    set << kStatus << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(QVariant(true)));
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_lock);
        generation = ++m_generation;
        m_known.reset();
    }
    m_bus.call(set, QDBus::Block, kTimeoutMs);
    return store(generation, readEnabled(m_bus));
}

void AtSpiTrust::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || args.at(0).toString() != kStatus)
        return;
    const QVariantMap changed = dbus::dictionaryOf(args.at(1));
    const QStringList invalidated = args.size() > 2 ? dbus::stringListOf(args.at(2)) : QStringList();
    const auto it = changed.constFind(QStringLiteral("IsEnabled"));
    if (it == changed.cend() && !invalidated.contains(QStringLiteral("IsEnabled")))
        return;
    QMutexLocker lock(&m_lock);
    ++m_generation;
    // Anything but a Boolean is read again.
    QVariant value = it == changed.cend() ? QVariant() : *it;
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.metaType().id() == QMetaType::Bool)
        m_known = value.toBool();
    else
        m_known.reset();
}

void AtSpiTrust::onOwnerChanged()
{
    // A launcher that came or went: the next question asks the bus.
    QMutexLocker lock(&m_lock);
    ++m_generation;
    m_known.reset();
}

AtSpiAccessibility::AtSpiAccessibility()
    : m_trust(std::make_unique<AtSpiTrust>(QDBusConnection::sessionBus()))
{
}

AtSpiAccessibility::~AtSpiAccessibility()
{
    if (!m_busName.isEmpty())
        QDBusConnection::disconnectFromBus(m_busName);
}

bool AtSpiAccessibility::isProcessTrusted(bool prompt)
{
    return prompt ? m_trust->enable() : m_trust->enabled();
}

std::optional<QDBusConnection> AtSpiAccessibility::bus()
{
    QMutexLocker lock(&m_lock);
    if (!m_busName.isEmpty()) {
        QDBusConnection c(m_busName);
        if (c.isConnected())
            return c;
        // The bus went away (its launcher restarted): ask for the new address.
        QDBusConnection::disconnectFromBus(m_busName);
        m_busName.clear();
    }
    QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (address.isEmpty()) {
        auto session = QDBusConnection::sessionBus();
        if (!session.isConnected())
            return std::nullopt;
        const Reply r = call(session, kService, kPath, kService, QStringLiteral("GetAddress"), {}, kTimeoutMs);
        if (r.code != ax::kSuccess || r.args.isEmpty())
            return std::nullopt;
        address = r.args.constFirst().toString();
    }
    if (address.isEmpty())
        return std::nullopt;
    const QString name = QStringLiteral("kestrum-atspi-%1").arg(quintptr(this), 0, 16);
    QDBusConnection c = QDBusConnection::connectToBus(address, name);
    if (!c.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return std::nullopt;
    }
    m_busName = name;
    return c;
}

std::optional<AtSpiAccessibility::Ref> AtSpiAccessibility::ref(AxElement element)
{
    QMutexLocker lock(&m_lock);
    auto found = m_refs.constFind(element.handle);
    if (found == m_refs.constEnd())
        return std::nullopt;
    return *found;
}

AxElement AtSpiAccessibility::intern(const QString& service, const QString& path, qint32 pid, int timeoutMs,
    std::shared_ptr<Siblings> siblings, qsizetype index)
{
    // Every read hands out elements of its own, which its reader releases: one kept for an
    // object seen before would outlive the list it came in.
    QMutexLocker lock(&m_lock);
    const quint64 handle = m_next++;
    Ref r;
    r.service = service;
    r.path = path;
    r.pid = pid;
    r.timeoutMs = timeoutMs;
    r.siblings = std::move(siblings);
    r.index = index;
    m_refs.insert(handle, r);
    return AxElement{handle};
}

AxElement AtSpiAccessibility::applicationElement(qint32 pid)
{
    QMutexLocker lock(&m_lock);
    auto found = m_applications.constFind(pid);
    if (found != m_applications.constEnd())
        return AxElement{*found};
    const quint64 handle = m_next++;
    Ref r;
    r.pid = pid;
    m_refs.insert(handle, r);
    m_applications.insert(pid, handle);
    return AxElement{handle};
}

void AtSpiAccessibility::setMessagingTimeout(AxElement element, double seconds)
{
    QMutexLocker lock(&m_lock);
    // An element timed anew (the press) asks afresh instead of taking what a read asked ahead.
    m_pending.remove(element.handle);
    auto found = m_refs.find(element.handle);
    if (found != m_refs.end() && seconds > 0.0)
        found->timeoutMs = std::max(1, int(std::lround(seconds * 1000.0)));
}

struct AtSpiAccessibility::FetchReply : Reply { };

namespace {
QDBusMessage fetchRequest(const QString& service, const QString& path, int what)
{
    switch (what) {
    case 0:
        return request(service, path, kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    case 1:
        return request(service, path, kAction, QStringLiteral("GetKeyBinding"), {int(0)});
    case 2:
        return request(service, path, kAccessible, QStringLiteral("GetState"), {});
    default:
        return request(service, path, kAccessible, QStringLiteral("GetChildren"), {});
    }
}

// Siblings asked for at once, and how close the walk may come to the last of them before the
// next ones are asked for.
constexpr qsizetype kAheadBatch = 32;
constexpr qsizetype kAheadMargin = 16;
// Releases of at least this many elements hand the freed memory back.
constexpr qsizetype kTrimAfter = 1000;
} // namespace

AtSpiAccessibility::FetchReply AtSpiAccessibility::fetch(QDBusConnection& c, quint64 handle, const Ref& r, Fetch what)
{
    if (r.siblings)
        requestAhead(c, r.siblings, r.index);
    std::optional<QDBusPendingCall> pending;
    {
        QMutexLocker lock(&m_lock);
        auto element = m_pending.find(handle);
        if (element != m_pending.end()) {
            pending = std::exchange((*element)[int(what)], std::nullopt);
            if (std::none_of(element->begin(), element->end(), [](const auto& p) { return p.has_value(); }))
                m_pending.erase(element);
        }
    }
    FetchReply out;
    if (pending) {
        pending->waitForFinished();
        static_cast<Reply&>(out) = toReply(pending->reply());
    } else {
        static_cast<Reply&>(out)
            = toReply(c.call(fetchRequest(r.service, r.path, int(what)), QDBus::Block, r.timeoutMs));
    }
    return out;
}

void AtSpiAccessibility::requestAhead(QDBusConnection& c, const std::shared_ptr<Siblings>& siblings, qsizetype from)
{
    QList<std::pair<quint64, Ref>> next;
    {
        QMutexLocker lock(&m_lock);
        if (from + kAheadMargin < siblings->requested)
            return;
        const qsizetype start = std::max(from, siblings->requested);
        const qsizetype end = std::min(siblings->elements.size(), start + kAheadBatch);
        if (start >= end)
            return;
        siblings->requested = end;
        for (qsizetype i = start; i < end; ++i) {
            const quint64 handle = siblings->elements.at(i).handle;
            auto found = m_refs.constFind(handle);
            if (found != m_refs.constEnd() && !found->service.isEmpty())
                next.append({handle, *found});
        }
    }
    QList<std::pair<quint64, Pending>> asked;
    asked.reserve(next.size());
    for (const auto& [handle, r] : next) {
        Pending calls;
        for (int what = 0; what < kFetches; ++what)
            calls[what] = c.asyncCall(fetchRequest(r.service, r.path, what), r.timeoutMs);
        asked.append({handle, std::move(calls)});
    }
    QMutexLocker lock(&m_lock);
    for (auto& [handle, calls] : asked) {
        // Released meanwhile: the answers are dropped when they come.
        if (m_refs.contains(handle))
            m_pending.insert(handle, std::move(calls));
    }
}

AxAttribute AtSpiAccessibility::menuBar(const Ref& app)
{
    if (!isProcessTrusted(false))
        return {ax::kApiDisabled, {}};
    std::optional<QDBusConnection> c = bus();
    if (!c)
        return {ax::kApiDisabled, {}};
    const QDeadlineTimer deadline(qint64(ax::kMenuReadBudget * 1000.0));
    // The registry lists one root object per application; its bus name tells the process.
    const Reply apps = call(*c, kRegistry, kRoot, kAccessible, QStringLiteral("GetChildren"), {}, app.timeoutMs);
    if (apps.code != ax::kSuccess)
        return {apps.code, {}};
    std::optional<ObjectRef> application;
    for (const ObjectRef& root : objectRefs(apps.args.value(0))) {
        const Reply owner = call(*c, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"), {root.first},
            kTimeoutMs);
        if (owner.code == ax::kSuccess && !owner.args.isEmpty()
            && qint32(owner.args.constFirst().toUInt()) == app.pid) {
            application = root;
            break;
        }
    }
    if (!application)
        return {ax::kInvalidElement, {}};

    const Reply top = call(
        *c, application->first, application->second, kAccessible, QStringLiteral("GetChildren"), {}, app.timeoutMs);
    if (top.code != ax::kSuccess)
        return {top.code == ax::kCannotComplete ? top.code : ax::kSuccess, {}};
    // The application's windows, the active one first: of several, the one in front is the one
    // the user means. Each breadth first, since toolkits nest the menu bar at different depths
    // (GTK 3 under two fillers).
    int visited = 0;
    for (const ObjectRef& window : activeFirst(*c, objectRefs(top.args.value(0)), app.timeoutMs)) {
        QList<ObjectRef> level = {window};
        while (!level.isEmpty() && visited < kMenuBarSearchElements && !deadline.hasExpired()) {
            QList<ObjectRef> next;
            for (const Reply& r : callAll(*c, level, kAccessible, QStringLiteral("GetChildren"), app.timeoutMs)) {
                if (r.code == ax::kCannotComplete)
                    return {r.code, {}};
                if (r.code == ax::kSuccess)
                    next.append(objectRefs(r.args.value(0)));
            }
            if (next.size() > kMenuBarSearchElements - visited)
                next.resize(kMenuBarSearchElements - visited);
            visited += int(next.size());
            const QList<Reply> roles = callAll(*c, next, kAccessible, QStringLiteral("GetRole"), app.timeoutMs);
            for (qsizetype i = 0; i < next.size(); ++i) {
                const Reply& role = roles.at(i);
                if (role.code == ax::kCannotComplete)
                    return {role.code, {}};
                if (role.code == ax::kSuccess && !role.args.isEmpty()
                    && role.args.constFirst().toUInt() == kRoleMenuBar)
                    return {ax::kSuccess, intern(next.at(i).first, next.at(i).second, app.pid, app.timeoutMs)};
            }
            level = next;
        }
    }
    // No menu bar, or none among what the budget allowed: no commands to list.
    return {ax::kSuccess, {}};
}

AxAttribute AtSpiAccessibility::shortcutPart(AxElement element, const Ref& r, bool modifiers)
{
    std::optional<Shortcut> shortcut;
    if (r.shortcut) {
        shortcut = *r.shortcut;
    } else {
        std::optional<QDBusConnection> c = bus();
        if (!c)
            return {ax::kApiDisabled, {}};
        // Qt reports the accelerator as the first action's binding; other toolkits in the
        // list of actions.
        const Reply first = fetch(*c, element.handle, r, Fetch::keyBinding);
        if (first.code != ax::kSuccess && first.code != ax::kAttributeUnsupported)
            return {first.code, {}};
        if (first.code == ax::kSuccess && !first.args.isEmpty())
            shortcut = parseKeyBinding(first.args.constFirst().toString());
        if (!shortcut && first.code == ax::kSuccess) {
            const Reply actions = call(*c, r.service, r.path, kAction, QStringLiteral("GetActions"), {}, r.timeoutMs);
            if (actions.code != ax::kSuccess && actions.code != ax::kAttributeUnsupported)
                return {actions.code, {}};
            for (const ActionInfo& a : actionList(actions.args.value(0))) {
                shortcut = parseKeyBinding(a.binding);
                if (shortcut)
                    break;
            }
        }
        QMutexLocker lock(&m_lock);
        auto found = m_refs.find(element.handle);
        if (found != m_refs.end())
            found->shortcut = shortcut;
    }
    if (!shortcut)
        return {ax::kNoValue, {}};
    if (modifiers)
        return {ax::kSuccess, shortcut->modifiers};
    return {ax::kSuccess, shortcut->key};
}

AxAttribute AtSpiAccessibility::attribute(AxElement element, const QString& name)
{
    const std::optional<Ref> r = ref(element);
    if (!r)
        return {ax::kInvalidElement, {}};
    if (r->service.isEmpty())
        return name == axattr::kMenuBar ? menuBar(*r) : AxAttribute{ax::kAttributeUnsupported, {}};
    if (name == axattr::kCmdChar || name == axattr::kCmdModifiers)
        return shortcutPart(element, *r, name == axattr::kCmdModifiers);
    std::optional<QDBusConnection> c = bus();
    if (!c)
        return {ax::kApiDisabled, {}};
    if (name == axattr::kTitle) {
        const Reply p = fetch(*c, element.handle, *r, Fetch::name);
        if (p.code != ax::kSuccess || p.args.isEmpty())
            return {p.code == ax::kSuccess ? ax::kNoValue : p.code, {}};
        // GTK pads entry names with blanks where the accelerator would be drawn.
        return {ax::kSuccess, p.args.constFirst().value<QDBusVariant>().variant().toString().trimmed()};
    }
    if (name == axattr::kEnabled) {
        const Reply s = fetch(*c, element.handle, *r, Fetch::state);
        if (s.code != ax::kSuccess)
            return {s.code, {}};
        const QList<uint> words = uintList(s.args.value(0));
        return {ax::kSuccess, !words.isEmpty() && (words.constFirst() & (1u << kStateEnabled)) != 0};
    }
    if (name == axattr::kChildren) {
        const Reply ch = fetch(*c, element.handle, *r, Fetch::children);
        if (ch.code != ax::kSuccess)
            return {ch.code, {}};
        const QList<ObjectRef> refs = objectRefs(ch.args.value(0));
        auto siblings = std::make_shared<Siblings>();
        siblings->elements.reserve(refs.size());
        for (qsizetype i = 0; i < refs.size(); ++i)
            siblings->elements.append(intern(refs.at(i).first, refs.at(i).second, r->pid, r->timeoutMs, siblings, i));
        requestAhead(*c, siblings, 0);
        return {ax::kSuccess, siblings->elements};
    }
    return {ax::kAttributeUnsupported, {}};
}

void AtSpiAccessibility::release(const QList<AxElement>& elements)
{
    QList<Pending> dropped;
    {
        QMutexLocker lock(&m_lock);
        for (const AxElement& e : elements) {
            // Application elements stand for a process, not for one read.
            if (m_refs.value(e.handle).service.isEmpty())
                continue;
            m_refs.remove(e.handle);
            auto pending = m_pending.find(e.handle);
            if (pending != m_pending.end()) {
                dropped.append(std::move(*pending));
                m_pending.erase(pending);
            }
        }
        // A long menu's table would otherwise keep its size.
        if (m_refs.size() < m_refs.capacity() / 4)
            m_refs.squeeze();
        if (m_pending.size() < m_pending.capacity() / 4)
            m_pending.squeeze();
    }
    // The answers go outside the lock.
    dropped.clear();
    // glibc keeps what a long menu's many small blocks freed; it goes back to the system.
    if (elements.size() >= kTrimAfter)
        malloc_trim(0);
}

AtSpiAccessibility::Kept AtSpiAccessibility::kept()
{
    QMutexLocker lock(&m_lock);
    Kept out;
    out.elements = m_refs.size() - m_applications.size();
    for (const Pending& calls : std::as_const(m_pending))
        out.readsAhead += std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.has_value(); });
    return out;
}

int AtSpiAccessibility::pid(AxElement element, qint32* pid)
{
    const std::optional<Ref> r = ref(element);
    if (!r)
        return ax::kInvalidElement;
    if (r->service.isEmpty()) {
        *pid = r->pid;
        return ax::kSuccess;
    }
    std::optional<QDBusConnection> c = bus();
    if (!c)
        return ax::kApiDisabled;
    // The owner of the element's bus name now, so an element of a quit application fails.
    const Reply owner = call(*c, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"), {r->service},
        r->timeoutMs);
    if (owner.code != ax::kSuccess || owner.args.isEmpty())
        return owner.code == ax::kSuccess ? ax::kFailure : ax::kInvalidElement;
    *pid = qint32(owner.args.constFirst().toUInt());
    return ax::kSuccess;
}

int AtSpiAccessibility::perform(AxElement element, const QString& action)
{
    const std::optional<Ref> r = ref(element);
    if (!r || r->service.isEmpty())
        return ax::kInvalidElement;
    if (action != axattr::kPress)
        return ax::kActionUnsupported;
    std::optional<QDBusConnection> c = bus();
    if (!c)
        return ax::kApiDisabled;
    const Reply actions = call(*c, r->service, r->path, kAction, QStringLiteral("GetActions"), {}, r->timeoutMs);
    if (actions.code != ax::kSuccess)
        return actions.code == ax::kAttributeUnsupported ? ax::kActionUnsupported : actions.code;
    // GetActions lists the names as the user reads them (GTK's "Klicken"); GetName tells the
    // toolkit's own.
    const qsizetype count = actionList(actions.args.value(0)).size();
    for (qsizetype i = 0; i < count; ++i) {
        const Reply name = call(*c, r->service, r->path, kAction, QStringLiteral("GetName"), {int(i)}, r->timeoutMs);
        if (name.code != ax::kSuccess)
            return name.code;
        if (name.args.isEmpty() || !isPressAction(name.args.constFirst().toString()))
            continue;
        const Reply done = call(*c, r->service, r->path, kAction, QStringLiteral("DoAction"), {int(i)}, r->timeoutMs);
        if (done.code != ax::kSuccess)
            return done.code;
        return !done.args.isEmpty() && done.args.constFirst().toBool() ? ax::kSuccess : ax::kFailure;
    }
    return ax::kActionUnsupported;
}

namespace {

// The parts of a key binding: ";" separates them, except as the key after a "+" ("Ctrl+;").
QStringList bindingParts(const QString& binding)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < binding.size(); ++i) {
        if (binding.at(i) == QLatin1Char(';') && !(i > start && binding.at(i - 1) == QLatin1Char('+'))) {
            parts.append(binding.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(binding.mid(start));
    return parts;
}

} // namespace

std::optional<AtSpiAccessibility::Shortcut> AtSpiAccessibility::parseKeyBinding(const QString& binding)
{
    // GTK reports "access key;access path;accelerator" ("n;<Alt>d:n;<Primary>n"), Qt the
    // shortcut or, without one, the access key ("Ctrl+N", "Alt+D"); a list of two is an access
    // key and a shortcut. An access key works only while its menu is open: only the accelerator
    // counts.
    const QStringList parts = bindingParts(binding);
    const QString accelerator = parts.value(std::min<qsizetype>(parts.size() - 1, 2)).trimmed();
    const std::optional<Shortcut> keys = parseKeys(accelerator);
    // A lone binding of Alt and one character is the access key a Qt entry without a shortcut
    // reports.
    if (keys && parts.size() == 1 && keys->modifiers == (axmod::kOption | axmod::kNoCommand) && keys->key.size() == 1)
        return std::nullopt;
    return keys;
}

bool AtSpiAccessibility::isOneKey(const QString& key)
{
    const QList<uint> characters = key.toUcs4();
    if (characters.size() == 1)
        return !QChar::isSpace(characters.constFirst())
            && QChar::category(characters.constFirst()) != QChar::Other_Control;
    const auto nameCharacter = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    return !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), nameCharacter);
}

std::optional<AtSpiAccessibility::Shortcut> AtSpiAccessibility::parseKeys(const QString& accelerator)
{
    QString rest = accelerator;
    if (rest.isEmpty())
        return std::nullopt;
    QStringList mods;
    QString key;
    if (rest.startsWith(QLatin1Char('<'))) {
        // "<Control><Shift>s"
        while (rest.startsWith(QLatin1Char('<'))) {
            const qsizetype end = rest.indexOf(QLatin1Char('>'));
            if (end < 0)
                return std::nullopt;
            mods.append(rest.mid(1, end - 1));
            rest = rest.mid(end + 1);
        }
        key = rest;
    } else {
        // "Ctrl+Shift+E"; a trailing "+" is the plus key itself.
        if (rest.endsWith(QLatin1String("++"))) {
            key = QStringLiteral("+");
            rest.chop(2);
        } else if (rest == QLatin1String("+")) {
            key = rest;
            rest.clear();
        } else {
            const qsizetype plus = rest.lastIndexOf(QLatin1Char('+'));
            key = rest.mid(plus + 1);
            rest = plus < 0 ? QString() : rest.left(plus);
        }
        if (!rest.isEmpty())
            mods = rest.split(QLatin1Char('+'));
    }
    // One key: a character, or a name such as "F11" or "Page_Up". Anything else is a sequence of
    // keys ("Ctrl+K, D") or noise.
    if (!isOneKey(key))
        return std::nullopt;
    bool command = false;
    qint64 bits = 0;
    for (const QString& m : mods) {
        const QString mod = m.trimmed().toLower();
        if (mod == QLatin1String("ctrl") || mod == QLatin1String("control") || mod == QLatin1String("primary"))
            command = true;
        else if (mod == QLatin1String("super") || mod == QLatin1String("meta") || mod == QLatin1String("mod4"))
            bits |= axmod::kControl;
        else if (mod == QLatin1String("alt") || mod == QLatin1String("mod1"))
            bits |= axmod::kOption;
        else if (mod == QLatin1String("shift"))
            bits |= axmod::kShift;
        else
            return std::nullopt;
    }
    if (!command)
        bits |= axmod::kNoCommand;
    return Shortcut{key, bits};
}

} // namespace kestrum
