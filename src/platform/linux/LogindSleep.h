#pragma once

#include "platform/SystemSleep.h"

#include <QDBusConnection>

namespace kestrum {

// logind's PrepareForSleep(true) on the system bus; without logind or a system bus, nothing is
// ever announced.
class LogindSleep final : public SystemSleep {
    Q_OBJECT

public:
    explicit LogindSleep(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool start);
};

} // namespace kestrum
