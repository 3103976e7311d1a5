// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"

#include <QObject>

namespace kestrum {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    double uptime() const override;
};

// Delayed work on the Qt event loop of the main thread.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    WorkItemHandle after(double seconds, std::function<void()> work) override;

private:
    // Owns the pending timers, so nothing fires after the scheduler is gone.
    std::unique_ptr<QObject> m_context;
};

// One worker thread per queue, started on first use and joined on destruction.
class ThreadQueueFactory final : public QueueFactory {
public:
    std::unique_ptr<SerialQueue> make(const QString& label) override;
};

} // namespace kestrum
