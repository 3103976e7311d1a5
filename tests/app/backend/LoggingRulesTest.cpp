// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Log.h"
#include "weather/Log.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdlib>

namespace kestrum {
namespace {

// QT_LOGGING_RULES is read once, as Qt starts: each case runs in this program started again with
// the rules in its environment.
TEST(LoggingRulesDeathTest, TheEnvironmentTurnsDebugLinesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* rules;
        bool weather;
        bool core;
    };
    const Case cases[] = {
        {nullptr, false, false},
        {"kestrum.weather.debug=true", true, false},
        {"kestrum.*.debug=true", true, true},
        {"kestrum.*.debug=true;kestrum.core.debug=false", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules ? c.rules : "no rules");
        if (c.rules)
            qputenv("QT_LOGGING_RULES", c.rules);
        else
            qunsetenv("QT_LOGGING_RULES");
        EXPECT_EXIT(
            {
                qCDebug(lcWeather) << "a debug line";
                std::exit((lcWeather().isDebugEnabled() ? 1 : 0) + (lcCore().isDebugEnabled() ? 2 : 0));
            },
            ::testing::ExitedWithCode((c.weather ? 1 : 0) + (c.core ? 2 : 0)),
            c.weather ? "kestrum.weather: a debug line" : "");
    }
    qunsetenv("QT_LOGGING_RULES");
}

} // namespace
} // namespace kestrum
