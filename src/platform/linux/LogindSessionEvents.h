// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SessionEvents.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace kestrum {

// logind on the system bus: PrepareForSleep(true) is the machine going to sleep, the own
// session's Active turning false is the session giving way. Without a system bus or logind
// nothing is announced.
class LogindSessionEvents final : public SessionEvents {
    Q_OBJECT

public:
    explicit LogindSessionEvents(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool start);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QDBusConnection m_bus;
};

} // namespace kestrum
