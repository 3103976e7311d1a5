// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LogindSessionEvents.h"

#include <QDBusObjectPath>
#include <QDBusReply>

#include <unistd.h>

namespace kestrum {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
constexpr int kCallTimeoutMs = 1000;

} // namespace

LogindSessionEvents::LogindSessionEvents(QDBusConnection bus, QObject* parent)
    : SessionEvents(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(
        kService, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    // The own session; the call is bounded so a missing logind cannot hold up the start.
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kManagerPath, kManager, QStringLiteral("GetSessionByPID"));
    call << quint32(::getpid());
    const QDBusReply<QDBusObjectPath> session = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!session.isValid())
        return;
    m_bus.connect(kService, session.value().path(), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"), this, SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

void LogindSessionEvents::prepareForSleep(bool start)
{
    if (start)
        Q_EMIT willSleep();
}

void LogindSessionEvents::sessionPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& /*invalidated*/)
{
    if (interface != kSession)
        return;
    const auto active = changed.find(QStringLiteral("Active"));
    if (active != changed.end() && !active->toBool())
        Q_EMIT sessionResignedActive();
}

} // namespace kestrum
