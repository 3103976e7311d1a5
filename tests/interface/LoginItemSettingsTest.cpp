#include "setup/ui/LoginItemSettings.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimLoginItems.h"
#include "setup/LoginItemStore.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

struct LoginItemSettingsTest : ::testing::Test {
    SimLoginItems items;
    SimDefaults defaults{QStringLiteral("standard")};
};

TEST_F(LoginItemSettingsTest, RowPerStatus)
{
    struct Case {
        LoginItemStatus status;
        const char* text;
        bool on;
        bool button;
    };
    const Case cases[] = {
        {LoginItemStatus::notRegistered, "Automatischer Start ist ausgeschaltet.", false, false},
        {LoginItemStatus::enabled, "Aktiv · Kestrum startet nach der Anmeldung automatisch.", true, false},
        {LoginItemStatus::requiresApproval, "In macOS unter Anmeldeobjekte noch bestätigen.", true, true},
        {LoginItemStatus::notFound, "Kestrum zuerst im Ordner Programme installieren.", false, false},
        {LoginItemStatus(7), "Autostart-Status momentan nicht verfügbar.", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        items.current = c.status;
        LoginItemStore store(items);
        LoginItemSettings row(store, defaults);
        row.show();
        EXPECT_EQ(row.statusLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(row.toggle()->isChecked(), c.on);
        EXPECT_EQ(row.toggle()->accessibleName(), QStringLiteral("Bei der Anmeldung automatisch starten"));
        EXPECT_EQ(row.settingsButton()->isVisibleTo(&row), c.button);
        EXPECT_FALSE(row.errorLabel()->isVisibleTo(&row));
    }
}

TEST_F(LoginItemSettingsTest, SwitchingFollowsTheStoreAndShowsAFailure)
{
    LoginItemStore store(items);
    LoginItemSettings row(store, defaults);
    row.show();
    row.toggle()->click();
    EXPECT_EQ(items.registerCount, 1);
    EXPECT_TRUE(row.toggle()->isChecked());
    EXPECT_EQ(row.statusLabel()->text(), LoginItemSettings::statusText(LoginItemStatus::enabled));

    items.failure = QStringLiteral("Keine Berechtigung");
    row.toggle()->click();
    EXPECT_EQ(items.unregisterCount, 1);
    EXPECT_TRUE(row.toggle()->isChecked()) << "the status read after the failed call";
    EXPECT_TRUE(row.errorLabel()->isVisibleTo(&row));
    EXPECT_EQ(row.errorLabel()->text(), QStringLiteral("Autostart konnte nicht geändert werden: Keine Berechtigung"));
    ASSERT_TRUE(row.settingsButton()->isVisibleTo(&row));
    row.settingsButton()->click();
    EXPECT_EQ(items.settingsOpened, 1);

    items.failure.reset();
    row.toggle()->click();
    EXPECT_FALSE(row.errorLabel()->isVisibleTo(&row)) << "the next switch clears the error";
    EXPECT_FALSE(row.toggle()->isChecked());
}

TEST_F(LoginItemSettingsTest, ShowingTheRowReadsTheStatusAgain)
{
    LoginItemStore store(items);
    LoginItemSettings row(store, defaults);
    items.current = LoginItemStatus::enabled; // changed in the desktop's settings meanwhile
    row.show();
    EXPECT_EQ(store.status(), LoginItemStatus::enabled);
    EXPECT_TRUE(row.toggle()->isChecked());
}

} // namespace
