#include "platform/sim/FakeClock.h"

#include <algorithm>

namespace kestrum {

FakeClock::FakeClock()
    : m_now(QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC))
{
}

void FakeClock::advance(double seconds)
{
    m_now = m_now.addMSecs(qint64(std::llround(seconds * 1000.0)));
    m_uptime += seconds;
}

WorkItemHandle FakeScheduler::after(double seconds, std::function<void()> work)
{
    auto item = std::make_shared<WorkItem>();
    m_entries.push_back({m_clock.uptime() + std::max(0.0, seconds), m_seq++, item, std::move(work)});
    return item;
}

void FakeScheduler::advance(double seconds)
{
    const double end = m_clock.uptime() + seconds;
    for (;;) {
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
            [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
        if (next == m_entries.end() || next->due > end + 1e-9)
            break;
        Entry entry = std::move(*next);
        m_entries.erase(next);
        if (entry.due > m_clock.uptime())
            m_clock.advance(entry.due - m_clock.uptime());
        if (!entry.item->isCancelled())
            entry.work();
    }
    if (end > m_clock.uptime())
        m_clock.advance(end - m_clock.uptime());
}

std::size_t FakeScheduler::pending() const
{
    return std::size_t(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.item->isCancelled(); }));
}

std::vector<double> FakeScheduler::pendingDelays() const
{
    std::vector<double> out;
    for (const auto& e : m_entries)
        if (!e.item->isCancelled())
            out.push_back(e.due - m_clock.uptime());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace kestrum
