// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/SelfTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace kestrum::selftest;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// The lines of groups that passed reach standard output even though the process ends abruptly; a
// failed check ends it before its own group's line.
TEST(SelfTestHarness, AFailedCheckStopsBeforeItsGroupsLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Standard output joins standard error, the stream the death test sees.
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            pass(QStringLiteral("PASS: earlier group"));
            expect(true, "a check that holds");
            expect(false, "a check that fails");
            pass(QStringLiteral("PASS: failing group"));
        },
        testing::ExitedWithCode(1),
        AllOf(HasSubstr("PASS: earlier group\nself-test failed: a check that fails\n"),
            Not(HasSubstr("a check that holds")), Not(HasSubstr("PASS: failing group"))));
}
