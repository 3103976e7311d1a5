// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AtSpiFrontmost.h"

#include "platform/Log.h"
#include "platform/linux/AtSpiAccessibility.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QMutexLocker>
#include <QPointer>

namespace kestrum {

namespace {

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRegistryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kWindowEvents = QStringLiteral("org.a11y.atspi.Event.Window");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kDBus = QStringLiteral("org.freedesktop.DBus");
constexpr int kTimeoutMs = 1000;
constexpr uint kStateActive = 1;
// The first look for an active frame asks this many applications at most.
constexpr int kMaxApplications = 64;
// Senders whose process and name are kept.
constexpr int kMaxKnown = 64;

QDBusMessage method(const QString& service, const QString& path, const QString& iface, const QString& name,
    const QVariantList& args = {})
{
    auto msg = QDBusMessage::createMethodCall(service, path, iface, name);
    msg.setArguments(args);
    msg.setAutoStartService(false);
    return msg;
}

QDBusMessage pidRequest(const QString& sender)
{
    return method(
        kDBus, QStringLiteral("/org/freedesktop/DBus"), kDBus, QStringLiteral("GetConnectionUnixProcessID"), {sender});
}

QDBusMessage nameRequest(const QString& sender)
{
    return method(sender, kRoot, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
        {kAccessible, QStringLiteral("Name")});
}

// One call to each object at once, the replies in the same order.
QList<QDBusMessage> callAll(QDBusConnection& c, const QList<QDBusMessage>& calls)
{
    QList<QDBusPendingCall> pending;
    for (const QDBusMessage& call : calls)
        pending.append(c.asyncCall(call, kTimeoutMs));
    QList<QDBusMessage> out;
    for (QDBusPendingCall& call : pending) {
        call.waitForFinished();
        out.append(call.reply());
    }
    return out;
}

} // namespace

qint64 AtSpiFrontmost::pidOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    const QVariant v = reply.arguments().constFirst();
    if (v.metaType().id() != QMetaType::UInt)
        return 0;
    return qint64(v.toUInt());
}

QString AtSpiFrontmost::textOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant v = reply.arguments().constFirst();
    if (v.metaType() != QMetaType::fromType<QDBusVariant>())
        return {};
    const QVariant inner = v.value<QDBusVariant>().variant();
    return inner.metaType().id() == QMetaType::QString ? inner.toString() : QString();
}

AtSpiFrontmost::AtSpiFrontmost(QueueFactory& queues, QObject* parent)
    : QObject(parent)
    , m_queue(queues.make(QStringLiteral("Kestrum.frontmost")))
    , m_connectionName(QStringLiteral("kestrum-frontmost-%1").arg(quintptr(this), 0, 16))
{
    m_queue->async([this] { start(); });
}

AtSpiFrontmost::~AtSpiFrontmost()
{
    // The start refers to this object: it ends (each call has its time-out) before the rest goes.
    m_queue.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<RunningApplication> AtSpiFrontmost::current() const
{
    QMutexLocker lock(&m_lock);
    if (!m_front)
        return std::nullopt;
    return m_front->app;
}

void AtSpiFrontmost::start()
{
    QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (address.isEmpty()) {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected())
            return;
        const QDBusMessage reply = session.call(
            method(kBusService, kBusPath, kBusService, QStringLiteral("GetAddress")), QDBus::Block, kTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        address = reply.arguments().constFirst().toString();
    }
    if (address.isEmpty())
        return;
    QDBusConnection c = QDBusConnection::connectToBus(address, m_connectionName);
    if (!c.isConnected()) {
        qCInfo(lcPlatform, "the accessibility bus cannot be reached; the application in front comes from X alone");
        return;
    }
    // Subscribed before the look for the active frame, so no activation falls between the two.
    c.connect(QString(), QString(), kWindowEvents, QStringLiteral("Activate"), this, SLOT(onActivate(QDBusMessage)));
    c.connect(
        QString(), QString(), kWindowEvents, QStringLiteral("Deactivate"), this, SLOT(onDeactivate(QDBusMessage)));
    // Toolkits send only the events that someone has asked the registry for.
    for (const QString& event : {QStringLiteral("window:activate"), QStringLiteral("window:deactivate")})
        c.call(method(kRegistry, kRegistryPath, kRegistry, QStringLiteral("RegisterEvent"),
                   {event, QStringList(), QString()}),
            QDBus::Block, kTimeoutMs);

    // Which window is active now: the frames of each application, asked all at once.
    const QDBusMessage apps = c.call(method(kRegistry, QStringLiteral("/org/a11y/atspi/accessible/root"), kAccessible,
                                         QStringLiteral("GetChildren")),
        QDBus::Block, kTimeoutMs);
    if (apps.type() != QDBusMessage::ReplyMessage || apps.arguments().isEmpty())
        return;
    QList<std::pair<QString, QString>> roots = AtSpiAccessibility::objectRefs(apps.arguments().constFirst());
    if (roots.size() > kMaxApplications)
        roots.resize(kMaxApplications);
    QList<QDBusMessage> childCalls;
    for (const auto& [service, path] : roots)
        childCalls.append(method(service, path, kAccessible, QStringLiteral("GetChildren")));
    QList<std::pair<QString, QString>> frames;
    for (const QDBusMessage& reply : callAll(c, childCalls))
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            frames.append(AtSpiAccessibility::objectRefs(reply.arguments().constFirst()));
    QList<QDBusMessage> stateCalls;
    for (const auto& [service, path] : frames)
        stateCalls.append(method(service, path, kAccessible, QStringLiteral("GetState")));
    const QList<QDBusMessage> states = callAll(c, stateCalls);
    std::optional<Front> found;
    for (qsizetype i = 0; i < states.size() && !found; ++i) {
        const QDBusMessage& s = states.at(i);
        if (s.type() != QDBusMessage::ReplyMessage || s.arguments().isEmpty())
            continue;
        const QList<uint> words = AtSpiAccessibility::uintList(s.arguments().constFirst());
        if (words.isEmpty() || !(words.constFirst() & (1u << kStateActive)))
            continue;
        const QString sender = frames.at(i).first;
        const QList<QDBusMessage> about = callAll(c, {pidRequest(sender), nameRequest(sender)});
        if (const qint64 pid = pidOf(about.at(0)); pid > 0)
            found = Front{sender, RunningApplication{pid, textOf(about.at(1)), QString()}};
    }
    QPointer<AtSpiFrontmost> self(this);
    onMainThread([self, found] {
        // An event that came meanwhile is newer than the look.
        if (self && self->m_generation == 0 && found)
            self->set(found);
    });
}

void AtSpiFrontmost::set(std::optional<Front> front)
{
    {
        QMutexLocker lock(&m_lock);
        m_front = std::move(front);
    }
    Q_EMIT changed();
}

void AtSpiFrontmost::onActivate(const QDBusMessage& message)
{
    const QString sender = message.service();
    if (sender.isEmpty())
        return;
    const quint64 generation = ++m_generation;
    const auto known = m_known.constFind(sender);
    if (known != m_known.cend()) {
        set(Front{sender, *known});
        return;
    }
    resolve(sender, generation);
}

void AtSpiFrontmost::onDeactivate(const QDBusMessage& message)
{
    bool current = false;
    {
        QMutexLocker lock(&m_lock);
        current = m_front && m_front->sender == message.service();
    }
    if (!current)
        return;
    ++m_generation;
    set(std::nullopt);
}

void AtSpiFrontmost::resolve(const QString& sender, quint64 generation)
{
    QDBusConnection c(m_connectionName);
    struct Answers {
        qint64 pid = -1;
        std::optional<QString> name;
    };
    auto answers = std::make_shared<Answers>();
    QPointer<AtSpiFrontmost> self(this);
    const auto done = [self, sender, generation, answers] {
        if (!self || answers->pid < 0 || !answers->name)
            return;
        if (answers->pid == 0)
            return;
        const RunningApplication app{answers->pid, *answers->name, QString()};
        if (self->m_known.size() >= kMaxKnown)
            self->m_known.clear();
        self->m_known.insert(sender, app);
        if (self->m_generation == generation)
            self->set(Front{sender, app});
    };
    auto* pid = new QDBusPendingCallWatcher(c.asyncCall(pidRequest(sender), kTimeoutMs), this);
    connect(pid, &QDBusPendingCallWatcher::finished, this, [answers, done](QDBusPendingCallWatcher* w) {
        answers->pid = pidOf(w->reply());
        w->deleteLater();
        done();
    });
    auto* name = new QDBusPendingCallWatcher(c.asyncCall(nameRequest(sender), kTimeoutMs), this);
    connect(name, &QDBusPendingCallWatcher::finished, this, [answers, done](QDBusPendingCallWatcher* w) {
        answers->name = textOf(w->reply());
        w->deleteLater();
        done();
    });
}

} // namespace kestrum
