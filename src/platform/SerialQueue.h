// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

namespace kestrum {

// A FIFO of work that runs off the main thread, one item at a time. Work carries plain data only;
// results go back to the main thread with QMetaObject::invokeMethod(..., Qt::QueuedConnection).
// Destroying the queue waits for the item that is running and drops the work still waiting.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual QString label() const = 0;
    virtual void async(std::function<void()> work) = 0;
};

// Hands work to the main thread; it runs there from the event loop, never inside this call.
inline void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

class QueueFactory {
public:
    virtual ~QueueFactory() = default;
    virtual std::unique_ptr<SerialQueue> make(const QString& label) = 0;
};

} // namespace kestrum
