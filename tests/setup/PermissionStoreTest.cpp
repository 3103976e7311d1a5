// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/FakeClock.h"
#include "platform/sim/ManualQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimPermissions.h"
#include "platform/sim/SimScreenCapture.h"
#include "setup/PermissionStore.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace kestrum {
namespace {

struct PermissionStoreTest : ::testing::Test {
    SimAccessibility accessibility;
    SimScreenCapture screenCapture;
    SimPlayerAutomation automation;
    FakeClock clock;
    ManualQueueFactory queues;

    std::unique_ptr<PermissionStore> makeStore()
    {
        return std::make_unique<PermissionStore>(accessibility, screenCapture, automation, clock, queues);
    }
    ManualQueue& queue() { return *queues.queue(kPermissionsQueueLabel); }
    // Runs the probe pass and delivers its results to the main thread.
    void finishPass()
    {
        queue().runAll();
        QCoreApplication::processEvents();
    }
};

TEST_F(PermissionStoreTest, ConstructionChecksSilentlyAndMakesItsQueue)
{
    accessibility.trusted = true;
    screenCapture.granted = false;
    auto owned = makeStore();
    PermissionStore& store = *owned;

    EXPECT_TRUE(store.accessibility());
    EXPECT_FALSE(store.screenCapture());
    EXPECT_FALSE(store.accessibilityChanged);
    EXPECT_EQ(accessibility.prompts, 0);
    EXPECT_EQ(screenCapture.requests, 0);
    ManualQueue* queue = queues.queue(QStringLiteral("Kestrum.permissions"));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->pending(), 0u);
    EXPECT_EQ(store.spotify(), AutomationAccess::notRunning);
    EXPECT_EQ(store.music(), AutomationAccess::notRunning);
    EXPECT_FALSE(store.checking());
    EXPECT_FALSE(store.checkedAt().has_value());
}

TEST(AutomationAccess, ProbeCodes)
{
    const std::pair<int, AutomationAccess> cases[] = {
        {0, AutomationAccess::allowed},
        {-1744, AutomationAccess::needsConsent},
        {-1743, AutomationAccess::denied},
        {-600, AutomationAccess::notRunning},
        {-1, AutomationAccess::unavailable},
        {-1712, AutomationAccess::unavailable},
        {1, AutomationAccess::unavailable},
    };
    for (const auto& [code, access] : cases)
        EXPECT_EQ(automationAccessForCode(code), access) << code;
}

TEST_F(PermissionStoreTest, ProbePassAsksOnlyRunningPlayers)
{
    struct Case {
        QSet<QString> running;
        int spotifyAnswer;
        int musicAnswer;
        AutomationAccess spotify;
        AutomationAccess music;
        QList<QString> probed;
    };
    const Case cases[] = {
        {{kMusicId}, 0, 0, AutomationAccess::notRunning, AutomationAccess::allowed, {kMusicId}},
        {{kSpotifyId, kMusicId}, -1743, -600, AutomationAccess::denied, AutomationAccess::notRunning,
            {kSpotifyId, kMusicId}},
        {{kSpotifyId}, -1744, 0, AutomationAccess::needsConsent, AutomationAccess::notRunning, {kSpotifyId}},
        {{kSpotifyId, kMusicId}, -9, 0, AutomationAccess::unavailable, AutomationAccess::allowed,
            {kSpotifyId, kMusicId}},
        {{}, 0, 0, AutomationAccess::notRunning, AutomationAccess::notRunning, {}},
    };
    for (const Case& c : cases) {
        SimPlayerAutomation players;
        players.running = c.running;
        players.answers = {{kSpotifyId, c.spotifyAnswer}, {kMusicId, c.musicAnswer}};
        PermissionStore store(accessibility, screenCapture, players, clock, queues);
        store.refresh();
        queues.queue(kPermissionsQueueLabel)->runAll();
        QCoreApplication::processEvents();
        EXPECT_EQ(store.spotify(), c.spotify);
        EXPECT_EQ(store.music(), c.music);
        EXPECT_EQ(players.probed(), c.probed) << "a player that does not run is never asked";
        EXPECT_FALSE(store.checking());
    }
}

TEST_F(PermissionStoreTest, OnePassAtATime)
{
    automation.running = {kSpotifyId};
    auto store = makeStore();
    QSignalSpy checking(store.get(), &PermissionStore::checkingChanged);
    const QDateTime first = clock.now();
    store->refresh();
    EXPECT_TRUE(store->checking());
    EXPECT_EQ(store->checkedAt(), first);

    clock.advance(5.0);
    screenCapture.granted = false;
    store->refresh();
    EXPECT_EQ(queue().pending(), 1u) << "a second refresh starts no second pass";
    EXPECT_EQ(store->checkedAt(), clock.now()) << "but it still moves the time of the check";
    EXPECT_FALSE(store->screenCapture());

    queue().runAll();
    EXPECT_TRUE(store->checking()) << "results apply on the main thread";
    EXPECT_EQ(store->spotify(), AutomationAccess::notRunning);
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->checking());
    EXPECT_EQ(store->spotify(), AutomationAccess::allowed);
    EXPECT_EQ(checking.count(), 2);

    store->refresh();
    EXPECT_TRUE(store->checking()) << "a refresh after the pass starts the next one";
    finishPass();
    EXPECT_EQ(automation.probed().size(), 2);
}

TEST_F(PermissionStoreTest, TheRunningPlayersAreTakenAtTheRefreshAndAPassWithoutThemNeedsNoQueue)
{
    automation.running = {kMusicId};
    auto store = makeStore();
    store->refresh();
    automation.running = {};
    finishPass();
    EXPECT_EQ(automation.probed(), QList<QString>{kMusicId}) << "the pass asks the players running at the refresh";
    EXPECT_EQ(store->music(), AutomationAccess::allowed);

    store->refresh();
    EXPECT_EQ(queue().pending(), 0u);
    EXPECT_TRUE(store->checking()) << "the results still arrive on the main queue";
    EXPECT_EQ(store->music(), AutomationAccess::allowed);
    automation.running = {kMusicId};
    store->refresh();
    EXPECT_EQ(queue().pending(), 0u) << "one pass at a time";
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->checking());
    EXPECT_EQ(store->music(), AutomationAccess::notRunning);
    EXPECT_EQ(store->spotify(), AutomationAccess::notRunning);
    EXPECT_EQ(automation.probed().size(), 1);
}

TEST_F(PermissionStoreTest, RefreshReportsOnlyAChangeOfTrust)
{
    struct Case {
        bool before;
        bool after;
        std::vector<bool> reported;
    };
    const Case cases[] = {
        {false, true, {true}},
        {true, false, {false}},
        {false, false, {}},
        {true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        accessibility.trusted = c.before;
        auto owned = makeStore();
        PermissionStore& store = *owned;
        QSignalSpy published(&store, &PermissionStore::accessibilityTrustChanged);
        std::vector<bool> reported;
        std::vector<bool> heldWhenReported;
        store.accessibilityChanged = [&](bool value) {
            reported.push_back(value);
            heldWhenReported.push_back(store.accessibility());
        };

        accessibility.trusted = c.after;
        store.refresh();

        EXPECT_EQ(store.accessibility(), c.after);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(heldWhenReported, c.reported) << "the store holds the new value before it reports it";
        EXPECT_EQ(published.count(), int(c.reported.size()));

        store.refresh();
        EXPECT_EQ(reported.size(), c.reported.size()) << "a second refresh with the same trust reports nothing";
    }
    EXPECT_EQ(accessibility.prompts, 0);
}

TEST_F(PermissionStoreTest, RefreshReadsScreenCaptureEveryTime)
{
    auto owned = makeStore();
    PermissionStore& store = *owned;
    QSignalSpy published(&store, &PermissionStore::screenCaptureChanged);
    screenCapture.granted = false;
    store.refresh();
    EXPECT_FALSE(store.screenCapture());
    store.refresh();
    EXPECT_EQ(published.count(), 2);
    screenCapture.granted = true;
    store.refresh();
    EXPECT_TRUE(store.screenCapture());
    EXPECT_EQ(screenCapture.requests, 0);
}

TEST_F(PermissionStoreTest, TrustChangeWithoutCallbackIsStillApplied)
{
    auto owned = makeStore();
    PermissionStore& store = *owned;
    accessibility.trusted = true;
    store.refresh();
    EXPECT_TRUE(store.accessibility());
}

} // namespace
} // namespace kestrum
