#include "menubar/MenuBarApps.h"
#include "platform/sim/ManualQueue.h"
#include "platform/sim/SimDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QString kEnabled = QStringLiteral("menuApps.enabled");

struct MenuBarAppsTest : ::testing::Test {
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
    ManualQueueFactory queues;
};

TEST_F(MenuBarAppsTest, EmptySuite)
{
    MenuBarApps store(defaults, queues);
    EXPECT_FALSE(store.enabled());
    EXPECT_FALSE(store.started());
    EXPECT_FALSE(store.openSettings);
    EXPECT_FALSE(store.beforeOpen);
    EXPECT_FALSE(store.generation().isNull());
    EXPECT_TRUE(defaults->takeWrittenKeys().isEmpty());
    ManualQueue* queue = queues.queue(QStringLiteral("Kestrum.menuApps"));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->pending(), 0u);
}

TEST_F(MenuBarAppsTest, StoredSwitchIsRead)
{
    const std::pair<QVariant, bool> cases[] = {
        {QVariant(true), true},
        {QVariant(false), false},
        {QVariant(), false},
    };
    for (const auto& [stored, expected] : cases) {
        defaults->set(kEnabled, stored);
        EXPECT_EQ(MenuBarApps(defaults, queues).enabled(), expected) << stored.toString().toStdString();
    }
}

TEST_F(MenuBarAppsTest, EveryAssignmentIsPublishedAndStored)
{
    MenuBarApps store(defaults, queues);
    QSignalSpy published(&store, &MenuBarApps::enabledChanged);
    store.setEnabled(false);
    EXPECT_EQ(defaults->takeWrittenKeys(), QStringList{kEnabled});
    EXPECT_EQ(defaults->object(kEnabled).metaType().id(), QMetaType::Bool);
    store.setEnabled(true);
    EXPECT_EQ(defaults->object(kEnabled), QVariant(true));
    EXPECT_EQ(published.count(), 2);
    EXPECT_TRUE(MenuBarApps(defaults, queues).enabled());
}

TEST_F(MenuBarAppsTest, NothingIsConfiguredBeforeStart)
{
    MenuBarApps store(defaults, queues);
    const QUuid before = store.generation();
    store.configure();
    store.setEnabled(true);
    EXPECT_EQ(store.generation(), before);
}

TEST_F(MenuBarAppsTest, EachConfigureAfterStartRenewsTheGeneration)
{
    MenuBarApps store(defaults, queues);
    store.setStarted(true);
    const QUuid before = store.generation();
    store.configure();
    const QUuid first = store.generation();
    EXPECT_NE(first, before);
    store.setEnabled(false);
    EXPECT_NE(store.generation(), first) << "an assignment configures again, also of the same value";
}

} // namespace
} // namespace kestrum
