// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/OnboardingState.h"
#include "platform/sim/SimDefaults.h"
#include "support/ModelTestSupport.h"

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

TEST(OnboardingStateTest, SetStepClampsAndStores)
{
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, 5}, {99, 5}, {-1, 0}, {-50, 0}};
    for (const auto& [asked, stored] : cases) {
        SCOPED_TRACE(asked);
        auto defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
        OnboardingState state(defaults);
        QSignalSpy step(&state, &OnboardingState::stepChanged);
        state.setStep(asked);
        EXPECT_EQ(state.step(), stored);
        EXPECT_EQ(step.count(), 1);
        EXPECT_EQ(defaults->object(kStep), QVariant(qint64(stored)));
        EXPECT_EQ(OnboardingState(defaults).step(), stored) << "a new state resumes there";
    }
}

TEST(OnboardingStateTest, FinishCompletesAndResetsTheStoredStep)
{
    auto defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
    OnboardingState state(defaults);
    state.begin(false);
    state.setStep(4);
    // The order of the published changes: completed, active, then the step.
    QStringList order;
    QObject::connect(&state, &OnboardingState::completedChanged, [&] { order << QStringLiteral("completed"); });
    QObject::connect(&state, &OnboardingState::activeChanged, [&] { order << QStringLiteral("active"); });
    QObject::connect(&state, &OnboardingState::stepChanged, [&] { order << QStringLiteral("step"); });

    state.finish();

    EXPECT_EQ(order, (QStringList{QStringLiteral("completed"), QStringLiteral("active"), QStringLiteral("step")}));
    EXPECT_TRUE(state.completed());
    EXPECT_FALSE(state.active());
    EXPECT_EQ(state.step(), 0);
    EXPECT_EQ(defaults->object(kCompleted), QVariant(true));
    EXPECT_EQ(defaults->object(kStep), QVariant(qint64(0)));

    OnboardingState next(defaults);
    EXPECT_TRUE(next.completed());
    EXPECT_EQ(next.step(), 0);
    EXPECT_FALSE(next.active());
}

TEST(OnboardingStateTest, FinishWelcomeDuringAReplayEndsOnTheHomePage)
{
    test::ModelFixture fixture;
    auto model = fixture.make();
    std::vector<std::optional<Page>> shown;
    model->show = [&](std::optional<Page> page) { shown.push_back(page); };
    OnboardingState& state = model->onboarding();
    state.finish();
    state.begin(true);
    state.setStep(2);
    model->setIntroActive(true);
    model->setPanelPinned(true);
    model->setPage(Page::onboarding);

    model->finishWelcome();

    EXPECT_TRUE(state.completed());
    EXPECT_FALSE(state.active());
    EXPECT_EQ(state.step(), 0);
    EXPECT_FALSE(model->introActive());
    EXPECT_FALSE(model->panelPinned());
    EXPECT_EQ(model->page(), Page::home);
    EXPECT_EQ(fixture.suite->string(QStringLiteral("lastPage")), QStringLiteral("Übersicht"));
    EXPECT_EQ(shown, (std::vector<std::optional<Page>>{Page::home}));
}

} // namespace
} // namespace kestrum
