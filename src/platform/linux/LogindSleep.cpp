#include "platform/linux/LogindSleep.h"

namespace kestrum {

LogindSleep::LogindSleep(QDBusConnection bus, QObject* parent)
    : SystemSleep(parent)
{
    if (bus.isConnected())
        bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(prepareForSleep(bool)));
}

void LogindSleep::prepareForSleep(bool start)
{
    // The same signal says false when the system has woken up again.
    if (start)
        Q_EMIT willSleep();
}

} // namespace kestrum
