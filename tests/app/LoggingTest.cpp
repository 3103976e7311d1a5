// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FoldedLog.h"
#include "app/Log.h"
#include "core/Log.h"
#include "platform/Log.h"
#include "support/TestSupport.h"
#include "ui/kit/Log.h"
#include "weather/Log.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

namespace kestrum {
namespace {

using namespace std::chrono_literals;

const QLoggingCategory& (*const kCategories[])() = {lcApp, lcCore, lcPlatform, lcKit, lcWeather};

TEST(LoggingTest, DebugLinesOnlyWhenAskedFor)
{
    for (const auto category : kCategories) {
        const QLoggingCategory& c = category();
        SCOPED_TRACE(c.categoryName());
        EXPECT_FALSE(c.isDebugEnabled());
        EXPECT_TRUE(c.isInfoEnabled());
        EXPECT_TRUE(c.isWarningEnabled());
        EXPECT_TRUE(c.isCriticalEnabled());
    }
    // The same rules as QT_LOGGING_RULES.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrum.*.debug=true"));
    for (const auto category : kCategories)
        EXPECT_TRUE(category().isDebugEnabled()) << category().categoryName();
    QLoggingCategory::setFilterRules(QStringLiteral("kestrum.weather.debug=true"));
    EXPECT_TRUE(lcWeather().isDebugEnabled());
    EXPECT_FALSE(lcCore().isDebugEnabled());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcWeather().isDebugEnabled());
}

// A log whose time a test moves and whose lines it keeps.
class FoldedLogTest : public ::testing::Test {
protected:
    FoldedLog log{[this](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                      lines.append(QString::number(type) + QLatin1Char(' ') + QLatin1String(context.category)
                          + QLatin1String(": ") + text);
                  },
        [this] { return now; }};
    FoldedLog::Clock::time_point now{};
    QStringList lines;

    void say(const char* category, const QString& text, QtMsgType type = QtWarningMsg)
    {
        const QMessageLogContext context("file.cpp", 12, "function", category);
        log.message(type, context, text);
    }
};

TEST_F(FoldedLogTest, ARepeatIsCountedNotWritten)
{
    for (int i = 0; i < 5000; ++i) {
        say("kestrum.platform", QStringLiteral("raised the panel"));
        now += 100us;
    }
    EXPECT_EQ(lines, QStringList{QStringLiteral("1 kestrum.platform: raised the panel")});
    log.flush();
    EXPECT_EQ(lines.value(1), QStringLiteral("1 kestrum.platform: raised the panel (4999 more times)"));
    EXPECT_EQ(lines.size(), 2);
    log.flush();
    EXPECT_EQ(lines.size(), 2) << "a count is written once";
}

TEST_F(FoldedLogTest, MessagesAreTheSameOnlyInTypeCategoryAndText)
{
    for (int round = 0; round < 3; ++round) {
        say("kestrum.media", QStringLiteral("a"));
        say("kestrum.media", QStringLiteral("b"));
        say("kestrum.core", QStringLiteral("a"));
        say("kestrum.media", QStringLiteral("a"), QtInfoMsg);
    }
    const QStringList first{QStringLiteral("1 kestrum.media: a"), QStringLiteral("1 kestrum.media: b"),
        QStringLiteral("1 kestrum.core: a"), QStringLiteral("4 kestrum.media: a")};
    EXPECT_EQ(lines, first) << "interleaved repeats are folded too";
    log.flush();
    EXPECT_EQ(lines.mid(4),
        QStringList({QStringLiteral("1 kestrum.media: a (2 more times)"),
            QStringLiteral("1 kestrum.media: b (2 more times)"), QStringLiteral("1 kestrum.core: a (2 more times)"),
            QStringLiteral("4 kestrum.media: a (2 more times)")}));
}

TEST_F(FoldedLogTest, CountsAreWrittenOncePerWindow)
{
    say("kestrum.platform", QStringLiteral("raised"));
    now += 1s;
    say("kestrum.platform", QStringLiteral("raised"));
    now += FoldedLog::kWindow;
    say("kestrum.platform", QStringLiteral("raised"));
    EXPECT_EQ(lines,
        QStringList(
            {QStringLiteral("1 kestrum.platform: raised"), QStringLiteral("1 kestrum.platform: raised (once more)")}));
    // Quiet for a window: the next message writes what was still counted first.
    now += FoldedLog::kWindow;
    say("kestrum.core", QStringLiteral("other"));
    EXPECT_EQ(lines.mid(2),
        QStringList(
            {QStringLiteral("1 kestrum.platform: raised (once more)"), QStringLiteral("1 kestrum.core: other")}));
    // Quiet for another window, nothing left to count: it is written as new.
    now += FoldedLog::kWindow;
    say("kestrum.platform", QStringLiteral("raised"));
    say("kestrum.core", QStringLiteral("other"));
    EXPECT_EQ(lines.mid(4),
        QStringList({QStringLiteral("1 kestrum.platform: raised"), QStringLiteral("1 kestrum.core: other")}));
}

TEST_F(FoldedLogTest, ALongFloodCostsALineAWindow)
{
    // A thousand a second for a minute.
    for (int i = 0; i < 60'000; ++i) {
        say("kestrum.platform", QStringLiteral("raised"));
        now += 1ms;
    }
    log.flush();
    const qsizetype windows = 60 / FoldedLog::kWindow.count();
    EXPECT_EQ(lines.size(), 1 + windows);
    EXPECT_EQ(lines.value(1), QStringLiteral("1 kestrum.platform: raised (4999 more times)"));
    EXPECT_EQ(lines.value(2), QStringLiteral("1 kestrum.platform: raised (5000 more times)"));
}

TEST_F(FoldedLogTest, ManyDifferentMessagesAreAllWritten)
{
    for (std::size_t i = 0; i < 3 * FoldedLog::kTracked; ++i) {
        say("kestrum.core", QString::number(i));
        say("kestrum.core", QString::number(i));
        now += 1ms;
    }
    log.flush();
    // Each once, and its repeat counted; the oldest counts are written to make room.
    EXPECT_EQ(lines.size(), qsizetype(6 * FoldedLog::kTracked));
    EXPECT_EQ(lines.value(0), QStringLiteral("1 kestrum.core: 0"));
    EXPECT_TRUE(lines.contains(QStringLiteral("1 kestrum.core: 0 (once more)")));
    EXPECT_EQ(lines.constLast(), QStringLiteral("1 kestrum.core: %1 (once more)").arg(3 * FoldedLog::kTracked - 1));
}

TEST_F(FoldedLogTest, AFatalMessageIsWrittenAfterWhatWasCounted)
{
    say("kestrum.core", QStringLiteral("a"));
    say("kestrum.core", QStringLiteral("a"));
    say("kestrum.core", QStringLiteral("gone"), QtFatalMsg);
    EXPECT_EQ(lines,
        QStringList({QStringLiteral("1 kestrum.core: a"), QStringLiteral("1 kestrum.core: a (once more)"),
            QStringLiteral("3 kestrum.core: gone")}));
}

TEST_F(FoldedLogTest, InstalledItTakesQtsMessages)
{
    FoldedLog::install(&log);
    for (int i = 0; i < 100; ++i)
        qCWarning(lcCore) << "installed";
    FoldedLog::install(nullptr);
    qCWarning(lcCore) << "after";
    EXPECT_EQ(lines, QStringList{QStringLiteral("1 kestrum.core: installed")});
    log.flush();
    EXPECT_EQ(lines.value(1), QStringLiteral("1 kestrum.core: installed (99 more times)"));
}

} // namespace
} // namespace kestrum
