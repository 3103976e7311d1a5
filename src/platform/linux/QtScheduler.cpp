// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/QtScheduler.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kestrum {

QtScheduler::QtScheduler()
    : m_context(std::make_unique<QObject>())
{
}

QtScheduler::~QtScheduler() = default;

WorkItemHandle QtScheduler::after(double seconds, std::function<void()> work)
{
    auto item = std::make_shared<WorkItem>();
    // NaN would pass the clamp and make the conversion undefined; it means "now", like a negative delay.
    const double wanted = std::isnan(seconds) ? 0.0 : std::ceil(seconds * 1000.0);
    const int ms = int(std::clamp(wanted, 0.0, 2.0e9));
    QTimer::singleShot(ms, Qt::PreciseTimer, m_context.get(), [item, work = std::move(work)] {
        if (!item->isCancelled())
            work();
    });
    return item;
}

} // namespace kestrum
