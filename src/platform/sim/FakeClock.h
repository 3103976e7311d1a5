// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <vector>

namespace kestrum {

// A clock that moves only when told to. Time is counted in whole nanoseconds, so many small steps
// add up exactly on both clocks and equal delays give equal due times.
class FakeClock final : public Clock {
public:
    FakeClock();
    QDateTime now() const override;
    double uptime() const override { return double(m_uptimeNs) / 1e9; }
    // Sets the date; the uptime stays.
    void setNow(const QDateTime& now);
    // Moves both the date and the uptime.
    void advance(double seconds);

    qint64 uptimeNanoseconds() const { return m_uptimeNs; }
    void advanceNanoseconds(qint64 ns);
    // Seconds as whole nanoseconds; NaN gives 0, huge values are clamped.
    static qint64 toNanoseconds(double seconds);

private:
    QDateTime m_base; // the date at the last setNow()
    qint64 m_sinceBaseNs = 0;
    qint64 m_uptimeNs = 1000 * qint64(1000000000);
};

// Runs delayed work when the test advances time; work due at the same moment runs in the order
// it was scheduled.
class FakeScheduler final : public Scheduler {
public:
    explicit FakeScheduler(FakeClock& clock)
        : m_clock(clock)
    {
    }
    WorkItemHandle after(double seconds, std::function<void()> work) override;
    // Advances the clock step by step through every due item and runs it.
    void advance(double seconds);
    // Runs what is due now (async work included) without moving the clock.
    void runDue() { advance(0.0); }
    std::size_t pending() const;
    // Delays of the items still waiting, measured from now.
    std::vector<double> pendingDelays() const;

private:
    struct Entry {
        qint64 dueNs;
        quint64 seq;
        WorkItemHandle item;
        std::function<void()> work;
    };
    FakeClock& m_clock;
    std::vector<Entry> m_entries;
    quint64 m_seq = 0;
};

} // namespace kestrum
