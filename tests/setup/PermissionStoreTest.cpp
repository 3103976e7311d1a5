#include "setup/PermissionStore.h"
#include "platform/sim/ManualQueue.h"
#include "platform/sim/SimSystem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace kestrum {
namespace {

struct PermissionStoreTest : ::testing::Test {
    SimAccessibility accessibility;
    SimScreenCapture screenCapture;
    ManualQueueFactory queues;
};

TEST_F(PermissionStoreTest, ConstructionChecksSilentlyAndMakesItsQueue)
{
    accessibility.trusted = true;
    screenCapture.granted = false;
    PermissionStore store(accessibility, screenCapture, queues);

    EXPECT_TRUE(store.accessibility());
    EXPECT_FALSE(store.screenCapture());
    EXPECT_FALSE(store.accessibilityChanged);
    EXPECT_EQ(accessibility.prompts, 0);
    EXPECT_EQ(screenCapture.requests, 0);
    ManualQueue* queue = queues.queue(QStringLiteral("Kestrum.permissions"));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->pending(), 0u);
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
        PermissionStore store(accessibility, screenCapture, queues);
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
    PermissionStore store(accessibility, screenCapture, queues);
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
    PermissionStore store(accessibility, screenCapture, queues);
    accessibility.trusted = true;
    store.refresh();
    EXPECT_TRUE(store.accessibility());
}

} // namespace
} // namespace kestrum
