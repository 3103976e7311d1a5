// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace kestrum {

// A cancellable piece of work queued on the main thread.
class WorkItem {
public:
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

using WorkItemHandle = std::shared_ptr<WorkItem>;

// Delayed work on the main queue. The work runs once, after at least `seconds`, unless its handle
// was cancelled first.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual WorkItemHandle after(double seconds, std::function<void()> work) = 0;
    WorkItemHandle async(std::function<void()> work) { return after(0.0, std::move(work)); }
};

} // namespace kestrum
