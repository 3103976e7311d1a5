// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FocusTimer.h"
#include "setup/PermissionStore.h"
#include "support/ModelTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::ModelFixture;

const QString kAccessibilityLink
    = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
const QString kAwkwardPath = QStringLiteral("/home/a b/Kestrum \"neu\" 'x'/bin/kestrum");

struct PermissionActionsTest : ::testing::Test, ModelFixture {
    std::unique_ptr<Model> model = make();
    int closes = 0;
    void SetUp() override
    {
        model->close = [this] { ++closes; };
    }
};

TEST_F(PermissionActionsTest, AccessibilityCollapsesPromptsRefreshesAndOpensThePane)
{
    struct Case {
        bool trusted;
        bool opens;
        QString message;
    };
    const Case cases[] = {
        {false, true, {}},
        {true, true, {}},
        {false, false, QStringLiteral("Systemeinstellungen → Datenschutz & Sicherheit → Bedienungshilfen öffnen.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trusted << c.opens);
        sim.accessibility.trusted = c.trusted;
        sim.settingsLinks.opens = c.opens;
        sim.settingsLinks.opened.clear();
        model->setMessage({});
        const int prompts = sim.accessibility.prompts;
        const int before = closes;

        model->accessibility();

        EXPECT_EQ(closes, before + 1);
        EXPECT_EQ(sim.accessibility.prompts, prompts + 1);
        EXPECT_TRUE(model->permissions().checkedAt().has_value()) << "the permissions were read again";
        EXPECT_EQ(model->trusted(), c.trusted);
        ASSERT_EQ(sim.settingsLinks.opened.size(), 1) << "the pane opens whatever the trust";
        EXPECT_EQ(sim.settingsLinks.opened.constFirst().toString(), kAccessibilityLink);
        EXPECT_EQ(model->message(), c.message);
    }
}

TEST_F(PermissionActionsTest, PermissionSettingsCollapseFirstAndSkipWhatFormsNoLinkOrHasNoPane)
{
    struct Case {
        QString anchor;
        bool pane; // this desktop has a pane for it
        bool opens;
    };
    const Case cases[] = {
        {QStringLiteral("Privacy_Automation"), true, true},
        {QStringLiteral("Privacy_ScreenCapture"), true, true},
        {QStringLiteral("Privacy Automation"), true, false},
        {QStringLiteral("Privacy_%zz"), true, false},
        // No such pane here: the panel neither closes nor is anything asked to open.
        {QStringLiteral("Privacy_Automation"), false, false},
    };
    for (const auto& [anchor, pane, opens] : cases) {
        SCOPED_TRACE(anchor.toStdString() + (pane ? "" : " without a pane"));
        sim.settingsLinks.opened.clear();
        sim.settingsLinks.withoutPane = pane ? QStringList() : QStringList{anchor};
        EXPECT_EQ(model->hasPermissionSettings(anchor), pane);
        const int before = closes;
        sim.settingsLinks.opens = false;
        model->openPermissionSettings(anchor);
        EXPECT_EQ(closes, before + (pane ? 1 : 0)) << "collapsed where a pane exists, even when nothing opens";
        ASSERT_EQ(sim.settingsLinks.opened.size(), opens ? 1 : 0);
        if (opens) {
            EXPECT_EQ(sim.settingsLinks.opened.constFirst().toString(),
                QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + anchor);
        }
        EXPECT_TRUE(model->message().isEmpty()) << "an unopened pane is passed over in silence";
    }
}

TEST_F(PermissionActionsTest, RevealShowsTheRunningProgramOrNamesItsPath)
{
    sim.processes.path = kAwkwardPath;
    model->revealCurrentApp();
    ASSERT_EQ(sim.desktop.calls.size(), 1);
    EXPECT_EQ(sim.desktop.calls.constFirst().request, SimDesktop::Request::reveal);
    EXPECT_EQ(sim.desktop.calls.constFirst().urls, QList<QUrl>{QUrl::fromLocalFile(kAwkwardPath)});
    sim.desktop.finishPending();
    EXPECT_TRUE(model->message().isEmpty());
    EXPECT_EQ(closes, 0) << "the panel stays open";

    sim.desktop.failures.insert(QUrl::fromLocalFile(kAwkwardPath).toString(), QStringLiteral("no file manager"));
    model->revealCurrentApp();
    sim.desktop.finishPending();
    EXPECT_EQ(model->message(), QStringLiteral("App-Pfad: ") + kAwkwardPath);
}

TEST_F(PermissionActionsTest, RestartKeepsARunningTimerAndHandsOverToTheNewInstance)
{
    struct Case {
        bool running;
        bool starts;
    };
    const Case cases[] = {{true, true}, {false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "running " << c.running << " starts " << c.starts);
        auto fixture = std::make_unique<ModelFixture>();
        fixture->sim.processes.path = kAwkwardPath;
        fixture->sim.processes.starts = c.starts;
        const QDateTime earlier = fixture->sim.clock.now().addSecs(-3600);
        fixture->suite->setDate(kResumeDeadline, earlier);
        fixture->suite->setInteger(kResumeDuration, 300);
        auto m = fixture->make();
        m->setDuration(25);
        if (c.running)
            m->toggleTimer();

        m->restartApp();

        if (c.running) {
            EXPECT_EQ(fixture->suite->date(kResumeDeadline), m->deadline());
            EXPECT_EQ(fixture->suite->integer(kResumeDuration), 25 * 60);
        } else {
            EXPECT_EQ(fixture->suite->date(kResumeDeadline), earlier) << "earlier values stay";
            EXPECT_EQ(fixture->suite->integer(kResumeDuration), 300);
        }
        ASSERT_EQ(fixture->sim.processes.started.size(), 1);
        const auto& start = fixture->sim.processes.started.constFirst();
        EXPECT_EQ(start.program, QStringLiteral("/bin/sh"));
        ASSERT_EQ(start.arguments.size(), 5);
        EXPECT_EQ(start.arguments[0], QStringLiteral("-c"));
        EXPECT_EQ(start.arguments[2], QStringLiteral("Kestrum-restart"));
        EXPECT_EQ(start.arguments[3], kAwkwardPath) << "the path is one argument, never part of the script";
        EXPECT_EQ(start.arguments[4], QStringLiteral("4242"));
        EXPECT_EQ(fixture->sim.processes.terminations, c.starts ? 1 : 0);
        EXPECT_EQ(m->message(),
            c.starts ? QString() : QStringLiteral("Neustart nicht möglich. Bitte Kestrum beenden und erneut öffnen."));
    }
}

} // namespace
} // namespace kestrum
