// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/LoginItemStore.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimLoginItems.h"

#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QString kKey = QStringLiteral("loginItem.configured.v1");

struct LoginItemStoreTest : ::testing::Test {
    SimLoginItems items;
    SimDefaults defaults{QStringLiteral("standard")};
};

TEST_F(LoginItemStoreTest, ConstructionReadsTheStatusOnly)
{
    items.current = LoginItemStatus::requiresApproval;
    LoginItemStore store(items);
    EXPECT_EQ(store.status(), LoginItemStatus::requiresApproval);
    EXPECT_FALSE(store.errorMessage());
    EXPECT_EQ(items.registerCount + items.unregisterCount, 0);
}

TEST_F(LoginItemStoreTest, EnabledCountsApprovalAsOn)
{
    const std::pair<LoginItemStatus, bool> cases[] = {
        {LoginItemStatus::notRegistered, false},
        {LoginItemStatus::enabled, true},
        {LoginItemStatus::requiresApproval, true},
        {LoginItemStatus::notFound, false},
    };
    LoginItemStore store(items);
    for (const auto& [status, enabled] : cases) {
        store.setStatus(status);
        EXPECT_EQ(store.enabled(), enabled) << int(status);
    }
}

TEST_F(LoginItemStoreTest, StatusAssignmentAlwaysPublishes)
{
    LoginItemStore store(items);
    QSignalSpy published(&store, &LoginItemStore::statusChanged);
    store.setStatus(LoginItemStatus::notRegistered);
    store.setStatus(LoginItemStatus::notRegistered);
    EXPECT_EQ(published.count(), 2);
}

TEST_F(LoginItemStoreTest, FirstLaunch)
{
    struct Case {
        const char* name;
        LoginItemStatus status;
        bool configuredBefore;
        int registers;
        LoginItemStatus statusAfter;
    };
    const Case cases[] = {
        {"not registered", LoginItemStatus::notRegistered, false, 1, LoginItemStatus::enabled},
        {"already enabled", LoginItemStatus::enabled, false, 0, LoginItemStatus::enabled},
        {"waiting for approval", LoginItemStatus::requiresApproval, false, 0, LoginItemStatus::requiresApproval},
        {"not found", LoginItemStatus::notFound, false, 1, LoginItemStatus::enabled},
        {"configured before", LoginItemStatus::notRegistered, true, 0, LoginItemStatus::notRegistered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimLoginItems system;
        SimDefaults suite(QStringLiteral("standard"));
        LoginItemStore store(system);
        system.current = c.status; // the system changed after the store was made
        if (c.configuredBefore)
            suite.setBool(kKey, true);

        store.configureInitialLaunch(suite);

        EXPECT_EQ(system.registerCount, c.registers);
        EXPECT_EQ(system.unregisterCount, 0);
        EXPECT_EQ(store.status(), c.statusAfter);
        EXPECT_FALSE(store.errorMessage());
        EXPECT_EQ(suite.object(kKey), QVariant(true));
        EXPECT_EQ(suite.object(kKey).metaType().id(), QMetaType::Bool);
    }
}

TEST_F(LoginItemStoreTest, LaterLaunchesCallNothing)
{
    LoginItemStore first(items);
    first.configureInitialLaunch(defaults);
    items.current = LoginItemStatus::notRegistered; // the user switched it off in between
    LoginItemStore second(items);
    second.configureInitialLaunch(defaults);
    EXPECT_EQ(items.registerCount, 1);
    EXPECT_EQ(second.status(), LoginItemStatus::notRegistered);
}

TEST_F(LoginItemStoreTest, FailedFirstRegistrationIsReportedAndRetriedNextLaunch)
{
    items.failure = QStringLiteral("Zugriff verweigert");
    LoginItemStore store(items);
    store.configureInitialLaunch(defaults);

    EXPECT_EQ(store.errorMessage(), QStringLiteral("Autostart konnte nicht geändert werden: Zugriff verweigert"));
    EXPECT_FALSE(defaults.contains(kKey));
    EXPECT_EQ(store.status(), LoginItemStatus::notRegistered);

    items.failure.reset();
    LoginItemStore next(items);
    next.configureInitialLaunch(defaults);
    EXPECT_EQ(items.registerCount, 2);
    EXPECT_FALSE(next.errorMessage());
    EXPECT_EQ(defaults.object(kKey), QVariant(true));
}

TEST_F(LoginItemStoreTest, SwitchingOff)
{
    struct Case {
        LoginItemStatus status;
        int unregisters;
    };
    const Case cases[] = {
        {LoginItemStatus::enabled, 1},
        {LoginItemStatus::requiresApproval, 1},
        {LoginItemStatus::notFound, 1},
        {LoginItemStatus::notRegistered, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        SimLoginItems system;
        SimDefaults suite(QStringLiteral("standard"));
        system.current = c.status;
        LoginItemStore store(system);
        store.setEnabled(false, suite);
        EXPECT_EQ(system.unregisterCount, c.unregisters);
        EXPECT_EQ(system.registerCount, 0);
        EXPECT_EQ(store.status(), LoginItemStatus::notRegistered);
        EXPECT_EQ(suite.object(kKey), QVariant(true));
    }
}

TEST_F(LoginItemStoreTest, NextSwitchClearsTheError)
{
    items.current = LoginItemStatus::enabled;
    items.failure = QStringLiteral("kaputt");
    LoginItemStore store(items);
    store.setEnabled(false, defaults);
    ASSERT_TRUE(store.errorMessage());
    EXPECT_EQ(store.status(), LoginItemStatus::enabled) << "the status read after the failed call";

    items.failure.reset();
    QSignalSpy errors(&store, &LoginItemStore::errorMessageChanged);
    store.setEnabled(false, defaults);
    EXPECT_FALSE(store.errorMessage());
    EXPECT_GE(errors.count(), 1);
}

} // namespace
} // namespace kestrum
