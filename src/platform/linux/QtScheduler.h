// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Scheduler.h"

#include <QObject>

#include <memory>

namespace kestrum {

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

} // namespace kestrum
