// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/ManualQueue.h"

namespace kestrum {

bool ManualQueue::runNext()
{
    if (m_work.empty())
        return false;
    auto work = std::move(m_work.front());
    m_work.pop_front();
    work();
    return true;
}

void ManualQueue::runAll()
{
    while (runNext()) { }
}

namespace {
// Forgets itself in the factory when destroyed, so the factory never hands out a dangling queue.
class TrackedQueue final : public SerialQueue {
public:
    TrackedQueue(std::unique_ptr<ManualQueue> q, std::map<QString, ManualQueue*>& registry)
        : m_queue(std::move(q))
        , m_registry(registry)
    {
        m_registry[m_queue->label()] = m_queue.get();
    }
    ~TrackedQueue() override
    {
        auto it = m_registry.find(m_queue->label());
        if (it != m_registry.end() && it->second == m_queue.get())
            m_registry.erase(it);
    }
    QString label() const override { return m_queue->label(); }
    void async(std::function<void()> work) override { m_queue->async(std::move(work)); }

private:
    std::unique_ptr<ManualQueue> m_queue;
    std::map<QString, ManualQueue*>& m_registry;
};
} // namespace

std::unique_ptr<SerialQueue> ManualQueueFactory::make(const QString& label)
{
    return std::make_unique<TrackedQueue>(std::make_unique<ManualQueue>(label), m_made);
}

ManualQueue* ManualQueueFactory::queue(const QString& label) const
{
    auto it = m_made.find(label);
    return it == m_made.end() ? nullptr : it->second;
}

void ManualQueueFactory::runAll()
{
    bool ran = true;
    while (ran) {
        ran = false;
        for (auto& [label, q] : m_made)
            while (q->runNext())
                ran = true;
    }
}

} // namespace kestrum
