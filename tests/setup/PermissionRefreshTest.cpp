// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/ui/PermissionRefresh.h"
#include "setup/ui/AutomationPermissions.h"
#include "support/ModelTestSupport.h"
#include "ui/kit/Kit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

TEST(PermissionTexts, LabelsAndTitles)
{
    const std::pair<AutomationAccess, const char*> labels[] = {
        {AutomationAccess::allowed, "Freigegeben"},
        {AutomationAccess::needsConsent, "Noch nicht angefragt"},
        {AutomationAccess::denied, "Nicht freigegeben"},
        {AutomationAccess::notRunning, "Zum Prüfen den Player öffnen"},
        {AutomationAccess::unavailable, "Momentan nicht prüfbar"},
    };
    for (const auto& [access, text] : labels)
        EXPECT_EQ(automationLabel(access), QString::fromUtf8(text));
    EXPECT_EQ(PermissionRefresh::checkTitle(true), QStringLiteral("Wird geprüft …"));
    EXPECT_EQ(PermissionRefresh::checkTitle(false), QStringLiteral("Status erneut prüfen"));
    const QDateTime at(QDate(2026, 12, 19), QTime(14, 5, 33), Qt::LocalTime);
    EXPECT_EQ(PermissionRefresh::checkedText(at, QLocale(QLocale::German, QLocale::Germany)),
        QStringLiteral("Geprüft 14:05"));
    EXPECT_FALSE(PermissionRefresh::offersRestart(true, true));
    EXPECT_TRUE(PermissionRefresh::offersRestart(false, true));
    EXPECT_TRUE(PermissionRefresh::offersRestart(true, false));
}

struct PermissionViewsTest : ::testing::Test, ModelFixture {
    std::unique_ptr<Model> model;
    void SetUp() override
    {
        sim.accessibility.trusted = true;
        model = make();
    }
    void finishPass()
    {
        sim.queues.queue(kPermissionsQueueLabel)->runAll();
        QCoreApplication::processEvents();
    }
};

TEST_F(PermissionViewsTest, RefreshRowFollowsTheStore)
{
    PermissionRefresh view(*model, model->permissions());
    view.show();
    EXPECT_EQ(view.checkButton()->text(), QStringLiteral("Status erneut prüfen"));
    EXPECT_TRUE(view.checkButton()->isEnabled());
    EXPECT_TRUE(view.checkedLabel()->isHidden()) << "never checked, so no time";
    EXPECT_TRUE(view.restartBlock()->isHidden()) << "both permissions granted";

    QTest::mouseClick(view.checkButton(), Qt::LeftButton);
    EXPECT_EQ(view.checkButton()->text(), QStringLiteral("Wird geprüft …"));
    EXPECT_FALSE(view.checkButton()->isEnabled());
    EXPECT_FALSE(view.checkedLabel()->isHidden());
    EXPECT_EQ(view.checkedLabel()->text(), PermissionRefresh::checkedText(sim.clock.now(), QLocale()));
    finishPass();
    EXPECT_EQ(view.checkButton()->text(), QStringLiteral("Status erneut prüfen"));
    EXPECT_TRUE(view.checkButton()->isEnabled());

    sim.screenCapture.granted = false;
    model->refreshPermissions();
    EXPECT_FALSE(view.restartBlock()->isHidden()) << "screen capture missing";
    QTest::mouseClick(view.restartButton(), Qt::LeftButton);
    EXPECT_EQ(sim.processes.started.size(), 1);
    EXPECT_EQ(sim.processes.terminations, 1);
}

TEST_F(PermissionViewsTest, PlayerRowsTurnToAllowedOnceProbed)
{
    AutomationPermissions view(model->permissions());
    view.show();
    EXPECT_EQ(view.stateLabel(0)->text(), QStringLiteral("Zum Prüfen den Player öffnen"));
    EXPECT_EQ(view.stateLabel(1)->text(), QStringLiteral("Zum Prüfen den Player öffnen"));
    EXPECT_EQ(view.stateLabel(1)->palette().color(QPalette::WindowText), kit::grey());

    sim.automation.running = {kMusicId};
    model->refreshPermissions();
    finishPass();
    EXPECT_EQ(view.stateLabel(0)->text(), QStringLiteral("Zum Prüfen den Player öffnen"));
    EXPECT_EQ(view.stateLabel(1)->text(), QStringLiteral("Freigegeben"));
    EXPECT_EQ(view.stateLabel(1)->palette().color(QPalette::WindowText), kit::accent());
}

} // namespace
