// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/SelfTest.h"

#include "core/ClipboardHistory.h"
#include "core/FocusTimer.h"
#include "core/Preferences.h"
#include "model/Model.h"
#include "selftest/SelfTestSupport.h"
#include "selftest/Validation.h"

namespace kestrum {

using namespace selftest;

namespace {

// The driver's own checks of the focus timer, its end and the activity list.
void testModel(Model& model)
{
    model.preferences().update([](PreferenceValues& v) { v.focusSound = false; });
    model.setDuration(15);
    expect(model.seconds() == 900 && !model.timerRunning(), "setDuration(15)");
    model.toggleTimer();
    expect(model.timerRunning() && model.deadline().has_value(), "start");
    model.toggleTimer();
    expect(!model.timerRunning() && model.seconds() >= 899 && !model.deadline(), "pause");
    model.setDuration(25);
    expect(model.timeText() == QStringLiteral("25:00"), "timeText");
    for (int n = 0; n < 70; ++n)
        model.addNotice(QStringLiteral("Event %1").arg(n), QStringLiteral("Test"));
    expect(model.notices().size() >= 70 && model.notices().first().title == QStringLiteral("Event 69"),
        "notices are kept, newest first");
    model.clipboardHistory().setRecording(false);
    // A length of nothing ends on the next heartbeat; the length is put back for the restart.
    model.focusTimer().assignDuration(0);
    model.focusTimer().setSeconds(0);
    model.toggleTimer();
    model.focusTimer().assignDuration(1500);
    model.tick();
    expect(model.seconds() == 0 && !model.timerRunning() && !model.deadline(), "expiration");
    model.toggleTimer();
    expect(model.seconds() == 1500 && model.timerRunning(), "restart");
    pass(QStringLiteral("PASS: timer start/pause/reset/expiration/restart; event retention"));
}

} // namespace

int runSelfTest()
{
    Environment environment;
    testPermissions();
    testProductivity(environment);
    testPreferencesAndHover(environment);
    QString suiteName;
    auto suite = environment.makeSuite(QStringLiteral("Kestrum.ModelTests."), &suiteName);
    auto board = environment.uniquePasteboard();
    {
        Model model(environment.platform(), suite, false, board);
        testClipboard(model);
        testLocalHistoryPersistence(environment);
        testModel(model);
    }
    board->releaseGlobally();
    environment.removeSuite(suiteName);
    return 0;
}

} // namespace kestrum
