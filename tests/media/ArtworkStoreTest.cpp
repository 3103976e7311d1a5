#include "media/ArtworkStore.h"
#include "platform/sim/ManualQueue.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(ArtworkStoreTest, StartsWithoutImageAndIdleQueue)
{
    ManualQueueFactory queues;
    ArtworkStore store(queues);
    EXPECT_FALSE(store.hasImage());
    EXPECT_TRUE(store.image().isNull());
    ManualQueue* queue = queues.queue(QStringLiteral("Kestrum.artwork"));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->pending(), 0u);
}

TEST(ArtworkStoreTest, ClearLeavesNoImageAndPublishes)
{
    ManualQueueFactory queues;
    ArtworkStore store(queues);
    QSignalSpy published(&store, &ArtworkStore::imageChanged);
    store.clear();
    store.clear();
    EXPECT_FALSE(store.hasImage());
    EXPECT_EQ(published.count(), 2);
}

} // namespace
} // namespace kestrum
