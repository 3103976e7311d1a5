// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Preferences.h"
#include "interface/RootView.h"
#include "media/MediaPlayback.h"
#include "platform/sim/SimWindowing.h"
#include "setup/OnboardingState.h"
#include "setup/PermissionStore.h"
#include "setup/ui/NotchWelcomeGlow.h"
#include "setup/ui/OnboardingPane.h"
#include "support/ModelTestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

const QString kScreenCaptureLink
    = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");

struct OnboardingPaneTest : ::testing::Test, ModelFixture {
    std::unique_ptr<Model> model;
    std::vector<std::optional<Page>> shown;
    QStringList calls;

    void SetUp() override
    {
        sim.accessibility.trusted = true;
        model = make();
        model->show = [this](std::optional<Page> page) { shown.push_back(page); };
        model->close = [this] { calls << QStringLiteral("close"); };
    }

    static QAbstractButton* button(QWidget& root, const QString& text)
    {
        for (auto* b : root.findChildren<QAbstractButton*>())
            if (b->text() == text && b->isVisibleTo(&root))
                return b;
        return nullptr;
    }
    static QStringList labels(QWidget& root)
    {
        QStringList texts;
        for (auto* l : root.findChildren<QLabel*>())
            if (l->isVisibleTo(&root) && !l->text().isEmpty())
                texts << l->text();
        return texts;
    }
};

TEST_F(OnboardingPaneTest, BottomBarAndProgressPerStep)
{
    struct Case {
        int step;
        bool back;
        bool caption;
        const char* primary;
        int lit;
        const char* label;
        const char* counter;
    };
    const Case cases[] = {
        {0, false, false, "Los geht’s", 1, "Einführung, Schritt 1 von 6", "1 / 6"},
        {1, true, true, "Weiter", 2, "Einführung, Schritt 2 von 6", "2 / 6"},
        {2, true, true, "Weiter", 3, "Einführung, Schritt 3 von 6", "3 / 6"},
        {3, true, true, "Weiter", 4, "Einführung, Schritt 4 von 6", "4 / 6"},
        {4, true, true, "Weiter", 5, "Einführung, Schritt 5 von 6", "5 / 6"},
        {5, true, false, "Kestrum starten", 6, "Einführung, Schritt 6 von 6", "6 / 6"},
    };
    OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
    pane.resize(640, 480);
    pane.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        model->onboarding().setStep(c.step);
        EXPECT_EQ(pane.backButton()->isVisibleTo(&pane), c.back);
        EXPECT_EQ(pane.caption()->isVisibleTo(&pane), c.caption);
        EXPECT_EQ(pane.caption()->text(), QStringLiteral("Optional · später änderbar"));
        EXPECT_EQ(pane.primaryButton()->text(), QString::fromUtf8(c.primary));
        EXPECT_EQ(pane.primaryButton()->accessibleName(), QString::fromUtf8(c.primary));
        EXPECT_EQ(pane.progress()->lit(), c.lit);
        EXPECT_EQ(pane.progress()->accessibleName(), QString::fromUtf8(c.label));
        EXPECT_EQ(pane.counter()->text(), QString::fromUtf8(c.counter));
        EXPECT_EQ(pane.title()->text(), OnboardingPane::kTitles[size_t(c.step)]);
        EXPECT_EQ(pane.subtitle()->text(), OnboardingPane::kSubtitles[size_t(c.step)]);
        EXPECT_TRUE(pane.skipButton()->isVisibleTo(&pane)) << "skipping is offered on every step";
        // Only the weather step stands without a scroll view.
        EXPECT_EQ(qobject_cast<QScrollArea*>(pane.content()) == nullptr, c.step == 3);
        EXPECT_EQ(OnboardingPane::barFor(c.step).finishes, c.step == 5);
    }
}

TEST_F(OnboardingPaneTest, ButtonsMoveThroughTheStepsAndFinish)
{
    OnboardingState& state = model->onboarding();
    state.begin(false);
    OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
    pane.show();
    for (int step = 0; step < 5; ++step) {
        pane.primaryButton()->click();
        EXPECT_EQ(state.step(), step + 1);
        EXPECT_EQ(suite->integer(kWelcomeStepKey), step + 1);
        EXPECT_FALSE(state.completed());
    }
    pane.backButton()->click();
    EXPECT_EQ(state.step(), 4);
    state.setStep(1);
    pane.backButton()->click();
    EXPECT_EQ(state.step(), 0);
    EXPECT_FALSE(pane.backButton()->isVisibleTo(&pane)) << "no way back from the first step";

    state.setStep(5);
    pane.primaryButton()->click();
    EXPECT_TRUE(state.completed());
    EXPECT_FALSE(state.active());
    EXPECT_EQ(state.step(), 0);
    EXPECT_EQ(model->page(), Page::home);
    EXPECT_EQ(shown, (std::vector<std::optional<Page>>{Page::home}));
}

TEST_F(OnboardingPaneTest, SkipFinishesOnAnyStep)
{
    OnboardingState& state = model->onboarding();
    state.begin(false);
    state.setStep(2);
    OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
    pane.skipButton()->click();
    EXPECT_TRUE(state.completed());
    EXPECT_EQ(suite->integer(kWelcomeStepKey), 0) << "the next replay begins at the start";
    EXPECT_EQ(model->page(), Page::home);
}

TEST_F(OnboardingPaneTest, ShowingThePageReadsThePermissions)
{
    OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
    EXPECT_FALSE(model->permissions().checkedAt());
    pane.show();
    EXPECT_TRUE(model->permissions().checkedAt());
}

TEST_F(OnboardingPaneTest, AccessibilityStepFollowsTheTrust)
{
    const QString note = QStringLiteral(
        "Beim Wechsel von einer älteren Testversion kann macOS eine neue Freigabe verlangen. Füge dann die aktuelle "
        "Kestrum-App hinzu. Vorhandene Freigaben werden automatisch geprüft.");
    model->onboarding().setStep(1);
    OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
    pane.show();
    auto* status = pane.content()->findChild<PermissionStatus*>();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->granted());
    EXPECT_EQ(status->text(), QStringLiteral("Bedienungshilfen freigegeben"));
    EXPECT_FALSE(labels(pane).contains(note));

    sim.accessibility.trusted = false;
    model->refreshPermissions();
    EXPECT_FALSE(status->granted());
    EXPECT_EQ(status->label()->text(), QStringLiteral("Bedienungshilfen noch nicht freigegeben"));
    EXPECT_TRUE(labels(pane).contains(note));
}

TEST_F(OnboardingPaneTest, TourTitleFollowsTheShortcut)
{
    const std::pair<HistoryShortcut, QString> cases[] = {
        {HistoryShortcut::controlV, QStringLiteral("⌃ V · Copy-Verlauf")},
        {HistoryShortcut::controlShiftV, QStringLiteral("⌃ ⇧ V · Copy-Verlauf")},
        {HistoryShortcut::optionV, QStringLiteral("⌥ V · Copy-Verlauf")},
        {HistoryShortcut::off, QStringLiteral("Aus · Copy-Verlauf")},
    };
    model->onboarding().setStep(5);
    OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
    for (const auto& [shortcut, title] : cases) {
        EXPECT_EQ(OnboardingPane::tourClipboardTitle(shortcut), title);
        PreferenceValues values = model->preferences().values();
        values.shortcut = shortcut;
        model->preferences().setValues(values);
        // The open step follows the change.
        EXPECT_TRUE(labels(pane).contains(title)) << title.toStdString();
    }
    const QStringList tips = {QStringLiteral("Aus · Copy-Verlauf"), QStringLiteral("Ziehen, ablegen, teilen"),
        QStringLiteral("Fokus und schnelle Werkzeuge"), QStringLiteral("Deine Form wählen")};
    QStringList order;
    for (const QString& text : labels(pane))
        if (tips.contains(text))
            order << text;
    EXPECT_EQ(order, tips);
}

TEST_F(OnboardingPaneTest, RequestingScreenCaptureCollapsesFirstAndOpensSettingsOnlyWhileMissing)
{
    struct Case {
        const char* name;
        bool granted;
        bool grantOnRequest;
        bool opensSettings;
    };
    const Case cases[] = {
        {"already allowed", true, false, false},
        {"still missing", false, false, true},
        {"allowed when asked", false, true, false},
    };
    sim.screenCapture.trace = [this](const QString& call) { calls << call; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.screenCapture.granted = c.granted;
        sim.screenCapture.grantOnRequest = c.grantOnRequest;
        sim.settingsLinks.opened.clear();
        calls.clear();

        OnboardingPane::requestScreenCapture(*model);

        QStringList expected = {QStringLiteral("close"), QStringLiteral("request"), QStringLiteral("preflight")};
        if (c.opensSettings)
            expected << QStringLiteral("close"); // the settings link collapses once more, harmlessly
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(model->permissions().screenCapture(), c.granted || c.grantOnRequest);
        if (c.opensSettings) {
            ASSERT_EQ(sim.settingsLinks.opened.size(), 1);
            EXPECT_EQ(sim.settingsLinks.opened.constFirst().toString(), kScreenCaptureLink);
        } else {
            EXPECT_TRUE(sim.settingsLinks.opened.isEmpty());
        }
    }

    // The capture step's button runs the same.
    sim.screenCapture.granted = false;
    sim.screenCapture.grantOnRequest = false;
    sim.settingsLinks.opened.clear();
    calls.clear();
    model->onboarding().setStep(4);
    OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
    QAbstractButton* request = button(pane, QStringLiteral("Freigabe anfragen"));
    ASSERT_TRUE(request);
    calls.clear();
    request->click();
    EXPECT_EQ(calls.mid(0, 3),
        (QStringList{QStringLiteral("close"), QStringLiteral("request"), QStringLiteral("preflight")}));
    EXPECT_EQ(sim.settingsLinks.opened.size(), 1);
}

TEST_F(OnboardingPaneTest, SettingsButtonsOnlyWhereThisDesktopHasThePane)
{
    struct Case {
        int step;
        QString before; // the button the settings button follows
        QString title;
        QString anchor;
    };
    const Case cases[] = {
        {2, QStringLiteral("Audio verbinden"), QStringLiteral("Automation öffnen"), QStringLiteral("Privacy_Automation")},
        {4, QStringLiteral("Freigabe anfragen"), QStringLiteral("Systemeinstellungen öffnen"),
            QStringLiteral("Privacy_ScreenCapture")},
    };
    for (const Case& c : cases) {
        for (const bool hasPane : {true, false}) {
            SCOPED_TRACE(c.title.toStdString() + (hasPane ? " with its pane" : " without a pane"));
            sim.settingsLinks.withoutPane = hasPane ? QStringList() : QStringList{c.anchor};
            sim.settingsLinks.opened.clear();
            calls.clear();
            model->onboarding().setStep(c.step);
            OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
            QAbstractButton* before = button(pane, c.before);
            QAbstractButton* settings = button(pane, c.title);
            ASSERT_TRUE(before);
            if (!hasPane) {
                EXPECT_FALSE(settings) << "a button that would open nothing";
                continue;
            }
            ASSERT_TRUE(settings);
            // Side by side, in their order.
            EXPECT_EQ(settings->parentWidget(), before->parentWidget());
            const auto buttons = pane.findChildren<QAbstractButton*>();
            EXPECT_LT(buttons.indexOf(before), buttons.indexOf(settings));
            settings->click();
            EXPECT_EQ(calls, QStringList{QStringLiteral("close")});
            ASSERT_EQ(sim.settingsLinks.opened.size(), 1);
            EXPECT_EQ(sim.settingsLinks.opened.constFirst().toString(), kSettingsLinkPrefix + c.anchor);
        }
    }
}

TEST_F(OnboardingPaneTest, ConnectingAudioStoresTheSettingEvenWhenOn)
{
    model->onboarding().setStep(2);
    OnboardingPane pane(*model, [&](QWidget* parent) { return RootView::weatherPane(*model, parent); });
    QAbstractButton* connectAudio = button(pane, QStringLiteral("Audio verbinden"));
    ASSERT_TRUE(connectAudio);
    for (int press = 0; press < 2; ++press) {
        suite->takeWrittenKeys();
        connectAudio->click();
        EXPECT_TRUE(model->mediaPlayback().enabled());
        EXPECT_TRUE(suite->takeWrittenKeys().contains(QStringLiteral("mediaEnabled"))) << press;
    }
}

TEST(RootViewOnboarding, PageReplacesTheChromeAndGlowShowsDuringTheIntro)
{
    ModelFixture fixture;
    auto model = fixture.make();
    model->onboarding().begin(false);
    model->setIntroActive(true);
    RootView root(*model);
    root.resize(209, 48);
    EXPECT_EQ(root.face(), RootView::Face::intro);
    EXPECT_FALSE(root.findChild<OnboardingPane*>());
    // The window takes the cap's outline: square at the top, round at the bottom.
    const QPainterPath cap = root.currentShape();
    EXPECT_TRUE(cap.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(cap.contains(QPointF(208.5, 0.5)));
    EXPECT_FALSE(cap.contains(QPointF(1.0, 47.0)));

    model->setIntroActive(false);
    model->setPage(Page::onboarding);
    model->setExpanded(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(root.face(), RootView::Face::onboarding);
    EXPECT_TRUE(root.findChild<OnboardingPane*>());
    EXPECT_TRUE(root.statusRow());
    EXPECT_FALSE(root.panelStack()) << "no toolbar, tab bar, page switch or footer";
}

TEST(NotchWelcomeGlow, SweepsUnlessMotionIsReducedAndStartsAtZeroEachTime)
{
    ModelFixture fixture;
    auto model = fixture.make();
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        SimWorkspace workspace;
        workspace.reduce = reduce;
        RootView root(*model, &workspace);
        for (int replay = 0; replay < 2; ++replay) {
            model->setIntroActive(true);
            auto* glow = root.findChild<NotchWelcomeGlow*>();
            ASSERT_TRUE(glow);
            EXPECT_EQ(glow->accessibleName(), QStringLiteral("Willkommen bei Kestrum"));
            EXPECT_EQ(glow->sweeping(), !reduce);
            EXPECT_EQ(glow->angle(), 0.0) << "each intro starts the sweep at 0";
            model->setIntroActive(false);
            QCoreApplication::processEvents();
        }
    }
}

TEST(NotchWelcomeGlow, CapIsSquareAtTheTopAndRoundAtTheBottom)
{
    const QRectF cap(0, 0, 209, 48);
    const QPainterPath shape = NotchWelcomeGlow::capShape(cap);
    EXPECT_EQ(shape.boundingRect(), cap);
    EXPECT_TRUE(shape.contains(QPointF(0.2, 0.2)));
    EXPECT_TRUE(shape.contains(QPointF(208.8, 0.2)));
    EXPECT_FALSE(shape.contains(QPointF(2, 46)));
    EXPECT_FALSE(shape.contains(QPointF(207, 46)));
    EXPECT_TRUE(shape.contains(QPointF(104, 47.5)));
    // The outline keeps 5 points from the sides and the bottom and none from the top.
    EXPECT_EQ(NotchWelcomeGlow::outlineShape(cap.size()).boundingRect(), QRectF(5, 0, 199, 43));
}

} // namespace
