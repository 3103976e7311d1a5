// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard watcher against a real X server and an owner offering many targets: the time from
// starting a watcher to its first snapshot (a plain copy, an offer at the bound, one of a million
// targets, which is turned down, and the same with the bound lifted), and the time to drop a
// watcher while it reads the huge offer.
// Needs $DISPLAY (scripts/bench runs it on Xvfb). Exit status 1 when dropping takes 1 s or more.
#include "main/BenchMain.h"
#include "platform/Pasteboard.h"
#include "platform/linux/X11ClipboardWatcher.h"

#include <benchmark/benchmark.h>

#include <QTemporaryFile>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

extern char** environ;

namespace kestrum {
namespace {

using Clock = std::chrono::steady_clock;

// Generous: a bound on waiting for the X server and the owner, never a time being measured.
constexpr auto kWait = std::chrono::seconds(60);
constexpr double kDropGoalSeconds = 1.0;
constexpr qsizetype kUsualTargets = 4; // the owner's TARGETS, TIMESTAMP and two text targets

void abortOn(bool failed, const char* what)
{
    if (failed) {
        std::fprintf(stderr, "ClipboardWatcherBench: %s\n", what);
        std::abort();
    }
}

// The test owner (tests/platform/tools/ClipboardOwner.cpp) holding CLIPBOARD with `extra` more targets.
class Owner {
public:
    explicit Owner(qsizetype extra)
        : m_extra(extra)
    {
        abortOn(!m_text.open() || m_text.write("Text im Angebot") < 0 || !m_text.flush(), "no temporary file");
        int fds[2];
        abortOn(::pipe(fds) != 0, "no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string count = std::to_string(extra);
        const std::string file = m_text.fileName().toStdString();
        const char* argv[] = {KESTRUM_CLIPBOARD_OWNER, "--targets", count.c_str(), file.c_str(), nullptr};
        abortOn(posix_spawn(&m_pid, KESTRUM_CLIPBOARD_OWNER, &actions, nullptr, const_cast<char**>(argv), environ) != 0,
            "cannot start the clipboard owner");
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
        abortOn(!waitForLine("ready"), "the clipboard owner did not get ready");
    }
    ~Owner()
    {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_out);
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    qsizetype extra() const { return m_extra; }

    // Reads the owner's log up to the next line containing `what`.
    bool waitForLine(const char* what)
    {
        const auto deadline = Clock::now() + kWait;
        for (;;) {
            for (size_t end; (end = m_log.find('\n')) != std::string::npos;) {
                const bool found = m_log.substr(0, end).find(what) != std::string::npos;
                m_log.erase(0, end + 1);
                if (found)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd fd = {m_out, POLLIN, 0};
            if (left <= 0 || ::poll(&fd, 1, int(left)) <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = ::read(m_out, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            m_log.append(buffer, size_t(got));
        }
    }

private:
    qsizetype m_extra;
    QTemporaryFile m_text;
    pid_t m_pid = 0;
    int m_out = -1;
    std::string m_log;
};

// One owner at a time holds the selection; a million atoms take seconds to intern, so it is kept
// for the next benchmark that wants the same offer.
Owner& ownerOffering(qsizetype extra)
{
    static std::unique_ptr<Owner> owner;
    if (!owner || owner->extra() != extra) {
        owner.reset();
        owner = std::make_unique<Owner>(extra);
    }
    return *owner;
}

// The first snapshot of a watcher, handed over from its thread.
struct Published {
    std::mutex mutex;
    std::condition_variable arrived;
    std::shared_ptr<const ClipboardSnapshot> snapshot;

    X11ClipboardWatcher::Publish callback()
    {
        return [this](std::shared_ptr<const ClipboardSnapshot> s, bool) {
            const std::lock_guard lock(mutex);
            if (!snapshot)
                snapshot = std::move(s);
            arrived.notify_all();
        };
    }
    std::shared_ptr<const ClipboardSnapshot> wait()
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, kWait, [&] { return snapshot != nullptr; });
        return snapshot;
    }
};

// From starting a watcher (its own X connection) to the snapshot of the owner's offer. The last
// row lifts the bound on targets, to show the work it saves.
void BM_FirstSnapshot(benchmark::State& state)
{
    const qsizetype extra = state.range(0);
    ClipboardLimits limits;
    limits.maxTargets = state.range(1);
    Owner& owner = ownerOffering(extra);
    const bool readable = extra + kUsualTargets <= limits.maxTargets;
    for (auto _ : state) {
        Published published;
        const auto start = Clock::now();
        auto watcher = X11ClipboardWatcher::create(0, 0, limits, published.callback());
        abortOn(!watcher, "no X display with XFixes");
        const auto snapshot = published.wait();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        abortOn(!snapshot, "no snapshot within 60 s");
        abortOn(snapshot->items.contains(PasteboardType::string) != readable,
            readable ? "the text was not read" : "an offer over the bound was read");
        watcher.reset();
        abortOn(!owner.waitForLine(" TARGETS"), "the owner saw no TARGETS request");
    }
}
BENCHMARK(BM_FirstSnapshot)
    ->ArgNames({"targets", "bound"})
    ->Args({0, ClipboardLimits{}.maxTargets})
    ->Args({ClipboardLimits{}.maxTargets - kUsualTargets, ClipboardLimits{}.maxTargets})
    ->Args({1000000, ClipboardLimits{}.maxTargets})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);
BENCHMARK(BM_FirstSnapshot)
    ->ArgNames({"targets", "bound"})
    ->Args({1000000, 2000000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

bool g_dropGoalMissed = false;

// Dropping a watcher once the owner got its TARGETS request, that is while it reads the offer.
void BM_DropDuringOffer(benchmark::State& state)
{
    Owner& owner = ownerOffering(state.range(0));
    double slowest = 0;
    for (auto _ : state) {
        Published published;
        auto watcher = X11ClipboardWatcher::create(0, 0, {}, published.callback());
        abortOn(!watcher, "no X display with XFixes");
        abortOn(!owner.waitForLine(" TARGETS"), "the owner saw no TARGETS request");
        const auto start = Clock::now();
        watcher.reset();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000;
    if (slowest >= kDropGoalSeconds) {
        g_dropGoalMissed = true;
        state.SkipWithError("dropping the watcher took 1 s or more (goal < 1 s)");
    }
}
BENCHMARK(BM_DropDuringOffer)
    ->ArgName("targets")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

const bench::Register program([](bench::Program& p) {
    p.app = bench::App::none;
    p.afterRuns = [] { return g_dropGoalMissed ? 1 : 0; };
});

} // namespace
} // namespace kestrum
