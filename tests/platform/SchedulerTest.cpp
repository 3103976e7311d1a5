// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/QtScheduler.h"
#include "platform/linux/ThreadQueueFactory.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/ManualQueue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace kestrum {
namespace {

// ---------------------------------------------------------------------------------------------
// FakeClock

TEST(FakeClock, AdvanceMovesDateAndUptimeTogether)
{
    FakeClock clock;
    const QDateTime start = clock.now();
    const double up = clock.uptime();
    clock.advance(1.5);
    EXPECT_EQ(clock.now(), start.addMSecs(1500));
    EXPECT_DOUBLE_EQ(clock.uptime(), up + 1.5);
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
}

// Many small steps (the 1/30 s pointer poll, a heartbeat in ticks) must add up on both clocks.
struct StepCase {
    std::string name;
    double step;
    int count;
    qint64 totalMs;
};

class FakeClockSteps : public ::testing::TestWithParam<StepCase> { };

TEST_P(FakeClockSteps, SmallStepsAddUp)
{
    const auto& c = GetParam();
    FakeClock clock;
    const QDateTime start = clock.now();
    const double up = clock.uptime();
    for (int i = 0; i < c.count; ++i)
        clock.advance(c.step);
    EXPECT_EQ(start.msecsTo(clock.now()), c.totalMs);
    EXPECT_NEAR(clock.uptime() - up, double(c.totalMs) / 1000.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Steps, FakeClockSteps,
    ::testing::Values(StepCase{"ThirtiethOfASecond", 1.0 / 30.0, 30, 1000},
        StepCase{"SubMillisecond", 0.0004, 5000, 2000}, StepCase{"Tenth", 0.1, 100, 10000},
        StepCase{"Whole", 1.0, 60, 60000}),
    [](const auto& p) { return p.param.name; });

TEST(FakeClock, SetNowKeepsUptime)
{
    FakeClock clock;
    const double up = clock.uptime();
    const QDateTime date(QDate(2030, 6, 1), QTime(8, 0, 0, 250), Qt::OffsetFromUTC, 7200);
    clock.setNow(date);
    EXPECT_EQ(clock.now(), date);
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
    EXPECT_EQ(clock.uptime(), up);
    clock.advance(0.5);
    EXPECT_EQ(clock.now(), date.addMSecs(500));
}

// ---------------------------------------------------------------------------------------------
// FakeScheduler

struct OrderCase {
    std::string name;
    std::vector<double> delays; // scheduled in this order, item i records i
    std::vector<int> order;
};

class FakeSchedulerOrder : public ::testing::TestWithParam<OrderCase> { };

TEST_P(FakeSchedulerOrder, DueTimeThenSchedulingOrder)
{
    const auto& c = GetParam();
    FakeClock clock;
    FakeScheduler scheduler(clock);
    std::vector<int> ran;
    for (int i = 0; i < int(c.delays.size()); ++i)
        scheduler.after(c.delays[std::size_t(i)], [&ran, i] { ran.push_back(i); });
    scheduler.advance(10.0);
    EXPECT_EQ(ran, c.order);
    EXPECT_EQ(scheduler.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tables, FakeSchedulerOrder,
    ::testing::Values(OrderCase{"Single", {1.0}, {0}}, OrderCase{"ByDelay", {3.0, 1.0, 2.0}, {1, 2, 0}},
        OrderCase{"EqualDelaysKeepOrder", {0.5, 0.5, 0.5, 0.5}, {0, 1, 2, 3}},
        OrderCase{"EqualAmongOthers", {0.5, 0.1, 0.5, 0.0, 0.1}, {3, 1, 4, 0, 2}},
        OrderCase{"NegativeIsNow", {0.2, -1.0, 0.0}, {1, 2, 0}},
        OrderCase{"NaNIsNow", {0.2, std::numeric_limits<double>::quiet_NaN()}, {1, 0}}),
    [](const auto& p) { return p.param.name; });

// Items meant for the same moment, scheduled at different times, still run in scheduling order.
struct SameMomentCase {
    std::string name;
    double first; // scheduled at 0
    double wait; // then the clock moves this far
    double second; // scheduled then, due at the same moment as the first
};

class FakeSchedulerSameMoment : public ::testing::TestWithParam<SameMomentCase> { };

TEST_P(FakeSchedulerSameMoment, EarlierScheduledRunsFirst)
{
    const auto& c = GetParam();
    FakeClock clock;
    FakeScheduler scheduler(clock);
    std::vector<QString> ran;
    scheduler.after(c.first, [&] { ran.push_back(QStringLiteral("first")); });
    scheduler.advance(c.wait);
    scheduler.after(c.second, [&] { ran.push_back(QStringLiteral("second")); });
    ASSERT_EQ(scheduler.pendingDelays().size(), 2u);
    EXPECT_EQ(scheduler.pendingDelays()[0], scheduler.pendingDelays()[1]);
    scheduler.advance(c.second);
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
}

INSTANTIATE_TEST_SUITE_P(Moments, FakeSchedulerSameMoment,
    ::testing::Values(SameMomentCase{"PointSix", 0.6, 0.3, 0.3}, SameMomentCase{"PointSeven", 0.7, 0.3, 0.4},
        SameMomentCase{"OnePointTwo", 1.2, 0.4, 0.8}, SameMomentCase{"Whole", 3.0, 1.0, 2.0}),
    [](const auto& p) { return p.param.name; });

TEST(FakeScheduler, AdvanceMovesTheClockToEachItem)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    const QDateTime start = clock.now();
    const double up = clock.uptime();
    std::vector<double> uptimes;
    std::vector<qint64> dates;
    for (double d : {0.25, 1.0, 0.5})
        scheduler.after(d, [&] {
            uptimes.push_back(clock.uptime() - up);
            dates.push_back(start.msecsTo(clock.now()));
        });
    scheduler.advance(0.75);
    EXPECT_EQ(dates, (std::vector<qint64>{250, 500}));
    EXPECT_EQ(start.msecsTo(clock.now()), 750);
    scheduler.advance(2.0);
    EXPECT_EQ(dates, (std::vector<qint64>{250, 500, 1000}));
    ASSERT_EQ(uptimes.size(), 3u);
    EXPECT_NEAR(uptimes[0], 0.25, 1e-9);
    EXPECT_NEAR(uptimes[1], 0.5, 1e-9);
    EXPECT_NEAR(uptimes[2], 1.0, 1e-9);
    EXPECT_EQ(start.msecsTo(clock.now()), 2750);
    EXPECT_NEAR(clock.uptime() - up, 2.75, 1e-9);
}

TEST(FakeScheduler, NothingRunsBeforeItsTime)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    int ran = 0;
    scheduler.after(1.0, [&] { ++ran; });
    scheduler.advance(0.999);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(scheduler.pending(), 1u);
    ASSERT_EQ(scheduler.pendingDelays().size(), 1u);
    EXPECT_NEAR(scheduler.pendingDelays()[0], 0.001, 1e-9);
    scheduler.advance(0.001);
    EXPECT_EQ(ran, 1);
    scheduler.advance(5.0);
    EXPECT_EQ(ran, 1) << "work runs once";
}

TEST(FakeScheduler, CancelledWorkNeverRuns)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    std::vector<int> ran;
    auto a = scheduler.after(1.0, [&] { ran.push_back(0); });
    auto b = scheduler.after(1.0, [&] { ran.push_back(1); });
    auto c = scheduler.async([&] { ran.push_back(2); });
    b->cancel();
    c->cancel();
    EXPECT_EQ(scheduler.pending(), 1u);
    EXPECT_EQ(scheduler.pendingDelays(), std::vector<double>{1.0});
    scheduler.advance(2.0);
    EXPECT_EQ(ran, std::vector<int>{0});
    EXPECT_TRUE(b->isCancelled());
    EXPECT_FALSE(a->isCancelled());
    a->cancel(); // after it ran: harmless
    scheduler.advance(2.0);
    EXPECT_EQ(ran, std::vector<int>{0});
}

TEST(FakeScheduler, WorkCancelsLaterWork)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    std::vector<int> ran;
    WorkItemHandle later;
    scheduler.after(1.0, [&] {
        ran.push_back(0);
        later->cancel();
    });
    later = scheduler.after(1.0, [&] { ran.push_back(1); });
    scheduler.advance(1.0);
    EXPECT_EQ(ran, std::vector<int>{0});
}

TEST(FakeScheduler, WorkScheduledFromWork)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    const double up = clock.uptime();
    std::vector<std::pair<QString, double>> ran;
    const auto record = [&](const char* what) { ran.emplace_back(QString::fromUtf8(what), clock.uptime() - up); };
    scheduler.after(1.0, [&] {
        record("outer");
        scheduler.async([&] { record("async from outer"); });
        scheduler.after(0.5, [&] { record("half from outer"); });
        scheduler.after(5.0, [&] { record("late from outer"); });
    });
    scheduler.after(1.0, [&] { record("sibling"); });
    scheduler.after(1.2, [&] { record("between"); });
    scheduler.advance(2.0);
    const std::vector<std::pair<QString, double>> expected{{QStringLiteral("outer"), 1.0},
        {QStringLiteral("sibling"), 1.0}, {QStringLiteral("async from outer"), 1.0}, {QStringLiteral("between"), 1.2},
        {QStringLiteral("half from outer"), 1.5}};
    ASSERT_EQ(ran.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ran[i].first, expected[i].first) << i;
        EXPECT_NEAR(ran[i].second, expected[i].second, 1e-9) << i;
    }
    EXPECT_EQ(scheduler.pending(), 1u);
    ASSERT_EQ(scheduler.pendingDelays().size(), 1u);
    EXPECT_NEAR(scheduler.pendingDelays()[0], 4.0, 1e-9);
}

TEST(FakeScheduler, RunDueRunsAsyncWithoutMovingTheClock)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    const QDateTime start = clock.now();
    const double up = clock.uptime();
    int now = 0;
    int later = 0;
    scheduler.async([&] { ++now; });
    scheduler.after(0.1, [&] { ++later; });
    scheduler.runDue();
    EXPECT_EQ(now, 1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(clock.uptime(), up);
}

// Work that became due because the clock was moved directly still runs, without moving time back.
TEST(FakeScheduler, OverdueWorkRunsAtTheCurrentTime)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    double seen = 0.0;
    scheduler.after(1.0, [&] { seen = clock.uptime(); });
    clock.advance(3.0);
    const double up = clock.uptime();
    scheduler.runDue();
    EXPECT_EQ(seen, up);
}

// ---------------------------------------------------------------------------------------------
// QtScheduler: the real event loop, driven by processEvents; only 0-delay work, so nothing waits
// for a real timer.

// Processes events until `done` holds or a generous number of rounds has passed.
template <typename Pred> bool processUntil(Pred done)
{
    for (int i = 0; i < 1000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done();
}

struct ImmediateCase {
    std::string name;
    double delay;
};

class QtSchedulerImmediate : public ::testing::TestWithParam<ImmediateCase> { };

TEST_P(QtSchedulerImmediate, RunsOnTheEventLoopOfTheMainThread)
{
    QtScheduler scheduler;
    bool ran = false;
    QThread* thread = nullptr;
    scheduler.after(GetParam().delay, [&] {
        ran = true;
        thread = QThread::currentThread();
    });
    EXPECT_FALSE(ran) << "work must not run inside after()";
    ASSERT_TRUE(processUntil([&] { return ran; }));
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

INSTANTIATE_TEST_SUITE_P(Delays, QtSchedulerImmediate,
    ::testing::Values(ImmediateCase{"Zero", 0.0}, ImmediateCase{"Negative", -5.0},
        ImmediateCase{"NaN", std::numeric_limits<double>::quiet_NaN()}),
    [](const auto& p) { return p.param.name; });

TEST(QtScheduler, AsyncWorkRunsInOrder)
{
    QtScheduler scheduler;
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i)
        scheduler.async([&ran, i] { ran.push_back(i); });
    ASSERT_TRUE(processUntil([&] { return ran.size() == 5; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(QtScheduler, CancelledWorkDoesNotRun)
{
    QtScheduler scheduler;
    std::vector<int> ran;
    auto a = scheduler.async([&] { ran.push_back(0); });
    auto b = scheduler.async([&] { ran.push_back(1); });
    auto c = scheduler.async([&] { ran.push_back(2); });
    a->cancel();
    c->cancel();
    // The last live item runs after the cancelled ones had their turn.
    bool last = false;
    scheduler.async([&] { last = true; });
    ASSERT_TRUE(processUntil([&] { return last; }));
    EXPECT_EQ(ran, std::vector<int>{1});
}

TEST(QtScheduler, NothingRunsAfterTheSchedulerIsGone)
{
    bool ran = false;
    {
        QtScheduler scheduler;
        scheduler.async([&] { ran = true; });
    }
    QtScheduler other;
    bool marker = false;
    other.async([&] { marker = true; });
    ASSERT_TRUE(processUntil([&] { return marker; }));
    EXPECT_FALSE(ran);
}

// ---------------------------------------------------------------------------------------------
// ThreadQueue (through ThreadQueueFactory)

TEST(ThreadQueue, RunsFifoOnOneWorkerThread)
{
    ThreadQueueFactory factory;
    auto queue = factory.make(QStringLiteral("Kestrum.test"));
    EXPECT_EQ(queue->label(), QStringLiteral("Kestrum.test"));
    constexpr int kCount = 200;
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::promise<void> done;
    for (int i = 0; i < kCount; ++i)
        queue->async([&, i] {
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            }
            if (i == kCount - 1)
                done.set_value();
        });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    queue.reset();
    std::vector<int> expected(kCount);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    ASSERT_EQ(threads.size(), std::size_t(kCount));
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    EXPECT_TRUE(std::all_of(threads.begin(), threads.end(), [&](auto id) { return id == threads.front(); }));
}

TEST(ThreadQueue, SeparateQueuesUseSeparateThreads)
{
    ThreadQueueFactory factory;
    auto a = factory.make(QStringLiteral("a"));
    auto b = factory.make(QStringLiteral("b"));
    std::promise<std::thread::id> ta;
    std::promise<std::thread::id> tb;
    a->async([&] { ta.set_value(std::this_thread::get_id()); });
    b->async([&] { tb.set_value(std::this_thread::get_id()); });
    auto fa = ta.get_future();
    auto fb = tb.get_future();
    ASSERT_EQ(fa.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(fb.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_NE(fa.get(), fb.get());
}

// Set when the worker thread ends, by a thread_local destructor.
std::atomic<int> g_workerExits{0};
struct ExitMark {
    bool armed = false;
    ~ExitMark()
    {
        if (armed)
            ++g_workerExits;
    }
};

// The destructor waits for the running item and for the thread itself to end.
TEST(ThreadQueue, DestructionJoinsTheWorker)
{
    ThreadQueueFactory factory;
    auto queue = factory.make(QStringLiteral("Kestrum.join"));
    const int exitsBefore = g_workerExits.load();
    std::promise<void> started;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<bool> finished{false};
    queue->async([&, released] {
        thread_local ExitMark mark;
        mark.armed = true;
        started.set_value();
        released.wait();
        finished = true;
    });
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    release.set_value();
    queue.reset();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(g_workerExits.load(), exitsBefore + 1) << "the worker thread was still running";
}

// Runs `body` in a child process that is killed by an alarm if it hangs, and reports how the child
// ended. The child leaves with _exit(0) when the body returns.
::testing::AssertionResult finishesInChild(const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    if (pid == -1)
        return ::testing::AssertionFailure() << "fork failed";
    if (pid == 0) {
        ::alarm(20);
        body();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return ::testing::AssertionFailure() << "waitpid failed";
    if (WIFSIGNALED(status))
        return ::testing::AssertionFailure()
            << "child ended by signal " << WTERMSIG(status) << (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "child exit status " << WEXITSTATUS(status);
    return ::testing::AssertionSuccess();
}

// Work that keeps queueing more work does not keep the destructor from returning.
TEST(ThreadQueue, DestructionStopsSelfRequeueingWork)
{
    EXPECT_TRUE(finishesInChild([] {
        ThreadQueueFactory factory;
        auto queue = factory.make(QStringLiteral("Kestrum.loop"));
        SerialQueue* q = queue.get();
        std::atomic<int> runs{0};
        std::promise<void> running;
        std::function<void()> again = [&] {
            if (++runs == 10)
                running.set_value();
            q->async(again);
        };
        queue->async(again);
        running.get_future().wait();
        queue.reset();
    }));
}

// Work still waiting at destruction is dropped. Dropping it may run destructors of what it carries,
// and those may talk to the queue again: that must neither deadlock nor start anything.
TEST(ThreadQueue, DroppedWorkMayTouchTheQueueFromItsDestructor)
{
    EXPECT_TRUE(finishesInChild([] {
        ThreadQueueFactory factory;
        auto queue = factory.make(QStringLiteral("Kestrum.drop"));
        SerialQueue* q = queue.get();
        std::promise<void> started;
        std::promise<void> release;
        auto released = release.get_future().share();
        std::atomic<bool> droppedRan{false};
        queue->async([&, released] {
            started.set_value();
            released.wait();
        });
        started.get_future().wait();
        {
            // The worker is held in the first item, so this one is certainly still waiting.
            std::shared_ptr<void> guard(nullptr, [&, q](void*) {
                release.set_value();
                q->async([&] { droppedRan = true; });
            });
            queue->async([guard, &droppedRan] { droppedRan = true; });
        }
        queue.reset();
        if (droppedRan)
            ::_exit(3);
    }));
}

// ---------------------------------------------------------------------------------------------
// ManualQueue and ManualQueueFactory

TEST(ManualQueue, RunsOnlyWhenToldInFifoOrder)
{
    ManualQueue queue(QStringLiteral("Kestrum.commands"));
    EXPECT_EQ(queue.label(), QStringLiteral("Kestrum.commands"));
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i)
        queue.async([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.pending(), 3u);
    EXPECT_TRUE(queue.runNext());
    EXPECT_EQ(ran, std::vector<int>{0});
    queue.runAll();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_FALSE(queue.runNext());
}

TEST(ManualQueue, WorkQueuedFromWorkRunsAfterWhatWasWaiting)
{
    ManualQueue queue(QStringLiteral("q"));
    std::vector<QString> ran;
    queue.async([&] {
        ran.push_back(QStringLiteral("first"));
        queue.async([&] { ran.push_back(QStringLiteral("from first")); });
    });
    queue.async([&] { ran.push_back(QStringLiteral("second")); });
    EXPECT_TRUE(queue.runNext());
    EXPECT_EQ(queue.pending(), 2u);
    queue.runAll();
    EXPECT_EQ(
        ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("from first")}));
}

TEST(ManualQueueFactory, HandsOutTheQueueByLabel)
{
    ManualQueueFactory factory;
    EXPECT_EQ(factory.queue(QStringLiteral("Kestrum.media")), nullptr);
    auto media = factory.make(QStringLiteral("Kestrum.media"));
    EXPECT_EQ(media->label(), QStringLiteral("Kestrum.media"));
    ManualQueue* manual = factory.queue(QStringLiteral("Kestrum.media"));
    ASSERT_NE(manual, nullptr);
    int ran = 0;
    media->async([&] { ++ran; });
    EXPECT_EQ(manual->pending(), 1u);
    EXPECT_EQ(ran, 0);
    manual->runAll();
    EXPECT_EQ(ran, 1);
    media.reset();
    EXPECT_EQ(factory.queue(QStringLiteral("Kestrum.media")), nullptr);
}

TEST(ManualQueueFactory, LastQueueOfALabelWins)
{
    ManualQueueFactory factory;
    auto older = factory.make(QStringLiteral("same"));
    auto newer = factory.make(QStringLiteral("same"));
    int ranNewer = 0;
    newer->async([&] { ++ranNewer; });
    ASSERT_NE(factory.queue(QStringLiteral("same")), nullptr);
    EXPECT_EQ(factory.queue(QStringLiteral("same"))->pending(), 1u);
    older.reset(); // must not unregister the newer one
    ASSERT_NE(factory.queue(QStringLiteral("same")), nullptr);
    factory.queue(QStringLiteral("same"))->runAll();
    EXPECT_EQ(ranNewer, 1);
}

TEST(ManualQueueFactory, RunAllDrainsEveryQueueAlsoAcross)
{
    ManualQueueFactory factory;
    auto a = factory.make(QStringLiteral("a"));
    auto b = factory.make(QStringLiteral("b"));
    std::vector<QString> ran;
    b->async([&] {
        ran.push_back(QStringLiteral("b1"));
        a->async([&] { ran.push_back(QStringLiteral("a from b")); });
    });
    a->async([&] { ran.push_back(QStringLiteral("a1")); });
    factory.runAll();
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_NE(std::find(ran.begin(), ran.end(), QStringLiteral("a from b")), ran.end());
    EXPECT_EQ(factory.queue(QStringLiteral("a"))->pending(), 0u);
    EXPECT_EQ(factory.queue(QStringLiteral("b"))->pending(), 0u);
}

TEST(ManualQueueFactory, DestroyedQueueDropsItsWork)
{
    ManualQueueFactory factory;
    auto a = factory.make(QStringLiteral("a"));
    int ran = 0;
    a->async([&] { ++ran; });
    a.reset();
    factory.runAll();
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace kestrum
