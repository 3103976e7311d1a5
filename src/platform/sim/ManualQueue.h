// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SerialQueue.h"

#include <deque>
#include <map>

namespace kestrum {

// A queue whose work runs only when a test says so, on the calling thread.
class ManualQueue final : public SerialQueue {
public:
    explicit ManualQueue(QString label)
        : m_label(std::move(label))
    {
    }
    QString label() const override { return m_label; }
    void async(std::function<void()> work) override { m_work.push_back(std::move(work)); }
    std::size_t pending() const { return m_work.size(); }
    bool runNext();
    void runAll();

private:
    QString m_label;
    std::deque<std::function<void()>> m_work;
};

// Hands out manual queues and keeps a pointer to each, by label, for the test to drive.
class ManualQueueFactory final : public QueueFactory {
public:
    std::unique_ptr<SerialQueue> make(const QString& label) override;
    // The last queue made with that label; null when none was made. Valid while its owner lives.
    ManualQueue* queue(const QString& label) const;
    void runAll();

private:
    std::map<QString, ManualQueue*> m_made;
};

} // namespace kestrum
