#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <vector>

namespace kestrum {

// A clock that moves only when told to.
class FakeClock final : public Clock {
public:
    FakeClock();
    QDateTime now() const override { return m_now; }
    double uptime() const override { return m_uptime; }
    void setNow(const QDateTime& now) { m_now = now.toUTC(); }
    // Moves both the date and the uptime.
    void advance(double seconds);

private:
    QDateTime m_now;
    double m_uptime = 1000.0;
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
        double due;
        quint64 seq;
        WorkItemHandle item;
        std::function<void()> work;
    };
    FakeClock& m_clock;
    std::vector<Entry> m_entries;
    quint64 m_seq = 0;
};

} // namespace kestrum
