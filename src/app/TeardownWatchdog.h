// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <thread>

namespace kestrum {

// Ends the program when quitting takes longer than its budget. Teardown waits for the worker
// threads to finish their current work, and a worker can be stuck for good in what another
// process serves (a file on a network or FUSE file system whose server hangs); a quit that the
// user, a signal or the session's end asked for must still happen.
class TeardownWatchdog {
public:
    explicit TeardownWatchdog(std::chrono::milliseconds budget);
    ~TeardownWatchdog();
    TeardownWatchdog(const TeardownWatchdog&) = delete;
    TeardownWatchdog& operator=(const TeardownWatchdog&) = delete;

    // Starts the countdown; later calls change nothing. Safe in a signal handler.
    void arm() noexcept;
    // Teardown is over: the countdown stops, and a later arm() does nothing.
    void finish();

private:
    void run();

    std::chrono::milliseconds m_budget;
    // Written by arm() and finish(), read by the thread.
    int m_pipe[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace kestrum
