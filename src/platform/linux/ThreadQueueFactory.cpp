// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ThreadQueueFactory.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kestrum {

namespace {

class ThreadQueue final : public SerialQueue {
public:
    explicit ThreadQueue(QString label)
        : m_label(std::move(label))
    {
    }
    ~ThreadQueue() override
    {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            dropped.swap(m_work);
        }
        m_wake.notify_all();
        // Outside the lock: what the dropped work carries may call async() as it goes.
        dropped.clear();
        if (m_thread.joinable())
            m_thread.join();
    }
    QString label() const override { return m_label; }
    void async(std::function<void()> work) override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_work.push_back(std::move(work));
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_work.empty(); });
                if (m_stopping)
                    return;
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            work();
        }
    }

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

std::unique_ptr<SerialQueue> ThreadQueueFactory::make(const QString& label)
{
    return std::make_unique<ThreadQueue>(label);
}

} // namespace kestrum
