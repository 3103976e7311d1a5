// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/FakeClock.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

// About 146 years: far beyond any test, and no sum of a few of them overflows.
constexpr qint64 kMaxNs = qint64(1) << 62;

qint64 roundedMilliseconds(qint64 ns)
{
    return ns >= 0 ? (ns + 500000) / 1000000 : -((-ns + 500000) / 1000000);
}

} // namespace

FakeClock::FakeClock()
    : m_base(QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC))
{
}

QDateTime FakeClock::now() const
{
    return m_base.addMSecs(roundedMilliseconds(m_sinceBaseNs));
}

void FakeClock::setNow(const QDateTime& now)
{
    m_base = now.toUTC();
    m_sinceBaseNs = 0;
}

qint64 FakeClock::toNanoseconds(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    const double ns = std::round(seconds * 1e9);
    return qint64(std::clamp(ns, -double(kMaxNs), double(kMaxNs)));
}

void FakeClock::advance(double seconds)
{
    advanceNanoseconds(toNanoseconds(seconds));
}

void FakeClock::advanceNanoseconds(qint64 ns)
{
    m_sinceBaseNs += ns;
    m_uptimeNs += ns;
}

WorkItemHandle FakeScheduler::after(double seconds, std::function<void()> work)
{
    auto item = std::make_shared<WorkItem>();
    const qint64 delay = std::max<qint64>(0, FakeClock::toNanoseconds(seconds));
    m_entries.push_back({m_clock.uptimeNanoseconds() + delay, m_seq++, item, std::move(work)});
    return item;
}

void FakeScheduler::advance(double seconds)
{
    const qint64 end = m_clock.uptimeNanoseconds() + std::max<qint64>(0, FakeClock::toNanoseconds(seconds));
    for (;;) {
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
            [](const Entry& a, const Entry& b) { return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.seq < b.seq; });
        if (next == m_entries.end() || next->dueNs > end)
            break;
        Entry entry = std::move(*next);
        m_entries.erase(next);
        if (entry.dueNs > m_clock.uptimeNanoseconds())
            m_clock.advanceNanoseconds(entry.dueNs - m_clock.uptimeNanoseconds());
        if (!entry.item->isCancelled())
            entry.work();
    }
    if (end > m_clock.uptimeNanoseconds())
        m_clock.advanceNanoseconds(end - m_clock.uptimeNanoseconds());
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
            out.push_back(double(e.dueNs - m_clock.uptimeNanoseconds()) / 1e9);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace kestrum
