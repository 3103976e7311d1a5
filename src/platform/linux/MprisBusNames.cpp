// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/MprisBusNames.h"

#include "platform/linux/MprisNames.h"

#include <QDBusMessage>

namespace kestrum {

namespace {
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
} // namespace

MprisBusNames::MprisBusNames(QDBusConnection bus, int timeoutMs, QObject* parent)
    : QObject(parent)
{
    // Subscribe first, so no change falls between the list and the subscription.
    bus.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
        SLOT(ownerChanged(QString, QString, QString)));
    const QDBusMessage message
        = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ListNames"));
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    std::lock_guard lock(m_mutex);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_listError = reply.errorName().isEmpty() ? QStringLiteral("org.freedesktop.DBus.Error.Failed") : reply.errorName();
        return;
    }
    const QStringList names = reply.arguments().value(0).toStringList();
    for (const QString& name : names)
        if (name.startsWith(mpris::kPrefix) && !m_names.contains(name))
            m_names.append(name);
}

QStringList MprisBusNames::names() const
{
    std::lock_guard lock(m_mutex);
    return m_names;
}

QString MprisBusNames::listError() const
{
    std::lock_guard lock(m_mutex);
    return m_listError;
}

void MprisBusNames::ownerChanged(const QString& name, const QString&, const QString& newOwner)
{
    if (!name.startsWith(mpris::kPrefix))
        return;
    std::lock_guard lock(m_mutex);
    m_names.removeAll(name);
    if (!newOwner.isEmpty())
        m_names.append(name);
}

} // namespace kestrum
