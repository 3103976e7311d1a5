#include "setup/OnboardingState.h"
#include "platform/sim/SimDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QString kStep = QStringLiteral("welcome.step");
const QString kCompleted = QStringLiteral("welcome.completed");

TEST(OnboardingStateTest, ConstructionReadsAndClampsWithoutWriting)
{
    struct Case {
        QVariant step;
        QVariant completed;
        int expectedStep;
        bool expectedCompleted;
    };
    const Case cases[] = {
        {QVariant(), QVariant(), 0, false},
        {QVariant(qint64(3)), QVariant(false), 3, false},
        {QVariant(qint64(99)), QVariant(true), 5, true},
        {QVariant(qint64(-2)), QVariant(), 0, false},
        {QVariant(qint64(5)), QVariant(true), 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.toString().toStdString());
        auto defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
        if (c.step.isValid())
            defaults->set(kStep, c.step);
        if (c.completed.isValid())
            defaults->set(kCompleted, c.completed);
        defaults->takeWrittenKeys();

        OnboardingState state(defaults);

        EXPECT_FALSE(state.active());
        EXPECT_EQ(state.step(), c.expectedStep);
        EXPECT_EQ(state.completed(), c.expectedCompleted);
        EXPECT_TRUE(defaults->takeWrittenKeys().isEmpty());
        EXPECT_EQ(defaults->object(kStep), c.step) << "a clamped step is not written back";
    }
}

TEST(OnboardingStateTest, BeginWithoutReplayResumesAndWritesNothing)
{
    auto defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
    defaults->setInteger(kStep, 2);
    defaults->takeWrittenKeys();
    OnboardingState state(defaults);
    QSignalSpy active(&state, &OnboardingState::activeChanged);

    state.begin(false);

    EXPECT_TRUE(state.active());
    EXPECT_EQ(state.step(), 2);
    EXPECT_EQ(active.count(), 1);
    EXPECT_TRUE(defaults->takeWrittenKeys().isEmpty());
}

TEST(OnboardingStateTest, ReplayStartsAtTheFirstStepAndKeepsCompleted)
{
    auto defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
    defaults->setInteger(kStep, 4);
    defaults->setBool(kCompleted, true);
    defaults->takeWrittenKeys();
    OnboardingState state(defaults);
    QSignalSpy step(&state, &OnboardingState::stepChanged);

    state.begin(true);

    EXPECT_TRUE(state.active());
    EXPECT_EQ(state.step(), 0);
    EXPECT_TRUE(state.completed());
    EXPECT_EQ(step.count(), 1);
    EXPECT_EQ(defaults->takeWrittenKeys(), QStringList{kStep});
    EXPECT_EQ(defaults->object(kStep).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(defaults->integer(kStep), 0);
    EXPECT_EQ(defaults->object(kCompleted), QVariant(true));
}

} // namespace
} // namespace kestrum
