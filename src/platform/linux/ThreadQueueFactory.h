// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SerialQueue.h"

#include <memory>

namespace kestrum {

// One worker thread per queue, started on first use and joined on destruction.
class ThreadQueueFactory final : public QueueFactory {
public:
    std::unique_ptr<SerialQueue> make(const QString& label) override;
};

} // namespace kestrum
