// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TeardownWatchdog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace kestrum {
namespace {

using namespace std::chrono_literals;

// Each case runs in a child of its own, which the watchdog may end.
class TeardownWatchdogDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(TeardownWatchdogDeathTest, EndsAQuitThatHangs)
{
    EXPECT_EXIT(
        {
            TeardownWatchdog watchdog(50ms);
            watchdog.arm();
            // A join of a worker that never returns.
            for (;;)
                ::pause();
        },
        ::testing::ExitedWithCode(0), "quitting took more than 50 ms");
}

TEST_F(TeardownWatchdogDeathTest, LeavesATeardownThatFinishes)
{
    // Joining the watchdog waits for its verdict: a finished teardown is never ended, and the
    // program leaves with its own code.
    EXPECT_EXIT(
        {
            TeardownWatchdog watchdog(50ms);
            watchdog.arm();
            watchdog.arm();
            watchdog.finish();
            watchdog.arm();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            {
                TeardownWatchdog unarmed(0ms);
            }
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "");
}

} // namespace
} // namespace kestrum
