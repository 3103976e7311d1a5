// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrum {
namespace {

TEST(ClampedReferenceDate, EverySecondsValueGivesTheNearestDateThatCanBeHeld)
{
    constexpr double largest = kLargestReferenceSeconds;
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double seconds;
        double expected;
    };
    const Case cases[] = {
        {"reference date", 0, 0},
        {"a real date", 811'000'000.125, 811'000'000.125},
        {"before the reference date", -1000.5, -1000.5},
        {"at the upper limit", largest, largest},
        {"at the lower limit", -largest, -largest},
        {"just above the limit", std::nextafter(largest, inf), largest},
        {"just below the lower limit", std::nextafter(-largest, -inf), -largest},
        {"far beyond", 1e16, largest},
        {"far before", -1e16, -largest},
        {"largest double", std::numeric_limits<double>::max(), largest},
        {"infinity", inf, largest},
        {"minus infinity", -inf, -largest},
        // No moment at all: the distant past, where a list newest first puts it last.
        {"NaN", std::numeric_limits<double>::quiet_NaN(), -largest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime date = clampedDateFromReferenceSeconds(c.seconds);
        ASSERT_TRUE(date.isValid());
        EXPECT_EQ(date.timeSpec(), Qt::UTC);
        EXPECT_EQ(date, dateFromReferenceSeconds(c.expected));
    }
}

} // namespace
} // namespace kestrum
