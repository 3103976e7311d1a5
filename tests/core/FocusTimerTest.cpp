// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FocusTimer.h"
#include "media/MediaPlayback.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include "core/Preferences.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

class FocusTimerTest : public ::testing::Test, public ModelFixture {
protected:
    QDateTime in(double seconds) const { return sim.clock.now().addMSecs(qint64(seconds * 1000)); }
    void setFocusMinutes(qint64 minutes)
    {
        PreferenceValues v;
        v.focusMinutes = minutes;
        suite->setData(kPreferencesKey, *v.encode());
        suite->setBool(kHoverMigrationKey, true);
    }
};

TEST_F(FocusTimerTest, Restore)
{
    struct Case {
        const char* name;
        std::optional<qint64> focusMinutes;
        std::optional<double> resumeIn;
        std::optional<qint64> resumeDuration;
        std::optional<qint64> savedDuration;
        std::optional<qint64> savedSeconds;
        std::optional<double> savedDeadlineIn;
        qint64 duration;
        qint64 seconds;
        bool running;
        bool hasDeadline;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, {}, {}, {}, 1500, 1500, false, false},
        {"focus minutes", 40, {}, {}, {}, {}, {}, 2400, 2400, false, false},
        {"focus minutes 0 clamped", 0, {}, {}, {}, {}, {}, 60, 60, false, false},
        {"focus minutes huge clamped", std::numeric_limits<qint64>::max(), {}, {}, {}, {}, {}, 7200, 7200, false,
            false},
        {"saved running 90.5 s ahead", {}, {}, {}, 1500, 1200, 90.5, 1500, 91, true, true},
        {"saved deadline passed", {}, {}, {}, 1500, 1200, -10, 1500, 0, false, false},
        {"saved paused", {}, {}, {}, 1500, 700, {}, 1500, 700, false, false},
        {"saved duration raised to 60", {}, {}, {}, 30, 20, {}, 60, 20, false, false},
        {"saved seconds not below 0", {}, {}, {}, 1500, -5, {}, 1500, 0, false, false},
        {"resume in the future", {}, 300.2, 1800, {}, {}, {}, 1800, 301, true, true},
        {"resume duration at least 60", {}, 30, 10, {}, {}, {}, 60, 30, true, true},
        {"resume in the past", {}, -5, 1800, {}, {}, {}, 1500, 1500, false, false},
        // A resume run followed by a later pause: the paused state wins and keeps its time, and
        // no countdown is left running without a deadline.
        {"resume then paused save", {}, 300, 1800, 1500, 700, {}, 1500, 700, false, false},
        {"resume then saved deadline", {}, 300, 1800, 1500, 700, 100, 1500, 100, true, true},
    };
    for (const Case& c : cases) {
        suite->clear();
        if (c.focusMinutes)
            setFocusMinutes(*c.focusMinutes);
        if (c.resumeIn)
            suite->setDate(QStringLiteral("focus.resumeDeadline"), in(*c.resumeIn));
        if (c.resumeDuration)
            suite->setInteger(QStringLiteral("focus.resumeDuration"), *c.resumeDuration);
        if (c.savedDuration)
            suite->setInteger(QStringLiteral("focus.savedDuration"), *c.savedDuration);
        if (c.savedSeconds)
            suite->setInteger(QStringLiteral("focus.savedSeconds"), *c.savedSeconds);
        if (c.savedDeadlineIn)
            suite->setDate(QStringLiteral("focus.savedDeadline"), in(*c.savedDeadlineIn));
        suite->takeWrittenKeys();
        auto model = make();
        EXPECT_EQ(model->focusTimer().duration(), c.duration) << c.name;
        EXPECT_EQ(model->seconds(), c.seconds) << c.name;
        EXPECT_EQ(model->timerRunning(), c.running) << c.name;
        EXPECT_EQ(model->deadline().has_value(), c.hasDeadline) << c.name;
        EXPECT_TRUE(model->timerRunning() <= model->deadline().has_value()) << c.name << ": running without a deadline";
        const QStringList written = suite->takeWrittenKeys();
        EXPECT_FALSE(written.contains(QStringLiteral("focus.savedSeconds"))) << c.name << ": restore stores nothing";
        EXPECT_FALSE(written.contains(QStringLiteral("focus.resumeDeadline"))) << c.name;
    }
}

TEST_F(FocusTimerTest, SetDurationClampsAndStops)
{
    struct Case {
        qint64 minutes;
        qint64 seconds;
    };
    auto model = make();
    for (const Case& c : {Case{0, 60}, Case{1, 60}, Case{15, 900}, Case{120, 7200}, Case{500, 7200}, Case{-3, 60},
             Case{std::numeric_limits<qint64>::max(), 7200}}) {
        model->toggleTimer();
        model->setDuration(c.minutes);
        EXPECT_EQ(model->focusTimer().duration(), c.seconds) << c.minutes;
        EXPECT_EQ(model->seconds(), c.seconds) << c.minutes;
        EXPECT_FALSE(model->timerRunning());
        EXPECT_FALSE(model->deadline());
        EXPECT_EQ(suite->integer(QStringLiteral("focus.savedDuration")), c.seconds);
        EXPECT_FALSE(suite->contains(QStringLiteral("focus.savedDeadline")));
    }
}

TEST_F(FocusTimerTest, PauseRoundsUpAndStartResetsAnEndedTimer)
{
    auto model = make();
    model->setDuration(1);
    model->toggleTimer();
    EXPECT_TRUE(model->timerRunning());
    EXPECT_EQ(suite->date(QStringLiteral("focus.savedDeadline")), model->deadline());
    sim.clock.advance(60 - 10.2);
    model->toggleTimer();
    EXPECT_EQ(model->seconds(), 11);
    EXPECT_FALSE(model->timerRunning());
    EXPECT_EQ(suite->integer(QStringLiteral("focus.savedSeconds")), 11);
    EXPECT_FALSE(suite->contains(QStringLiteral("focus.savedDeadline")));

    model->focusTimer().setRunning(true); // running without a deadline: pausing gives 0
    model->toggleTimer();
    EXPECT_EQ(model->seconds(), 0);
    model->toggleTimer();
    EXPECT_EQ(model->seconds(), 60) << "a timer at 0 starts from its full length";
    EXPECT_EQ(model->deadline(), sim.clock.now().addSecs(60));
}

TEST_F(FocusTimerTest, TimeText)
{
    auto model = make();
    struct Case {
        qint64 seconds;
        const char* text;
    };
    for (const Case& c : {Case{1500, "25:00"}, Case{59, "00:59"}, Case{7200, "120:00"}, Case{0, "00:00"}}) {
        model->focusTimer().setSeconds(c.seconds);
        EXPECT_EQ(model->timeText(), QString::fromLatin1(c.text));
    }
}

TEST_F(FocusTimerTest, EndOfARun)
{
    for (bool sound : {true, false}) {
        suite->clear();
        sim.sounds.played.clear();
        auto model = make();
        model->preferences().update([sound](PreferenceValues& v) { v.focusSound = sound; });
        std::vector<std::optional<Page>> shown;
        model->show = [&](std::optional<Page> p) { shown.push_back(p); };
        model->setDuration(1);
        model->toggleTimer();
        sim.clock.advance(30);
        model->tick();
        EXPECT_EQ(model->seconds(), 30);
        EXPECT_TRUE(shown.empty());
        sim.clock.advance(30);
        model->tick();
        EXPECT_EQ(model->seconds(), 0);
        EXPECT_FALSE(model->timerRunning());
        EXPECT_FALSE(model->deadline());
        EXPECT_EQ(model->notices().first().title, QStringLiteral("Fokus geschafft"));
        EXPECT_EQ(model->notices().first().detail, QStringLiteral("Zeit für eine Pause."));
        EXPECT_EQ(sim.sounds.played, sound ? QStringList{QStringLiteral("Glass")} : QStringList{});
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front(), std::optional<Page>(Page::home));
        EXPECT_EQ(suite->integer(QStringLiteral("focus.savedSeconds")), 0);
        EXPECT_FALSE(suite->contains(QStringLiteral("focus.savedDeadline")));
    }
}

TEST_F(FocusTimerTest, EndWithoutDelegateOpensNothing)
{
    auto model = make();
    model->setDuration(1);
    model->toggleTimer();
    sim.clock.advance(61);
    model->tick();
    EXPECT_EQ(model->notices().first().title, QStringLiteral("Fokus geschafft"));
}

TEST_F(FocusTimerTest, HeartbeatSchedule)
{
    QStringList log;
    sim.accessibility.callLog = &log;
    board->callLog = &log;
    sim.power.callLog = &log;
    auto model = make();
    log.clear();
    struct Step {
        int tick;
        QStringList calls;
    };
    const QString clip = QStringLiteral("clipboard");
    const QString perms = QStringLiteral("accessibility");
    const QString hardware = QStringLiteral("power");
    for (int n = 1; n <= 15; ++n) {
        log.clear();
        model->tick();
        EXPECT_EQ(model->ticks(), n);
        QStringList expected{clip};
        if (n % 5 == 0)
            expected << perms << hardware;
        // Only the first call of each facility per step matters for the order.
        QStringList seen;
        for (const auto& e : log)
            if (!seen.contains(e))
                seen.append(e);
        EXPECT_EQ(seen, expected) << "tick " << n;
    }
}

TEST_F(FocusTimerTest, HeartbeatMovesTheSongPosition)
{
    auto model = make();
    MediaSnapshot song;
    song.playing = true;
    song.duration = 120;
    song.position = 30;
    song.receivedAt = sim.clock.now();
    model->mediaPlayback().setMedia(song);
    sim.clock.advance(10);
    model->tick();
    EXPECT_DOUBLE_EQ(model->mediaPlayback().position(), 40.0);
}

} // namespace
