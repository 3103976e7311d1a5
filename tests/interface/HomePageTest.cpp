// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FocusTimer.h"
#include "core/HardwareMonitor.h"
#include "core/Preferences.h"
#include "interface/HomePage.h"
#include "interface/MiniView.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "productivity/Productivity.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Kit.h"
#include "ui/kit/TextButton.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

TEST(HomeTexts, HardwareCard)
{
    struct Case {
        bool muted, inUse;
        QString line, symbol;
        QColor colour;
    };
    const Case cases[] = {
        {true, true, QStringLiteral("Mikrofon stumm"), QStringLiteral("mic.slash"), kit::orange()},
        {true, false, QStringLiteral("Mikrofon stumm"), QStringLiteral("mic.slash"), kit::accent()},
        {false, true, QStringLiteral("Mikrofon aktiv"), QStringLiteral("mic"), kit::orange()},
        {false, false, QStringLiteral("Mikrofon bereit"), QStringLiteral("mic"), kit::accent()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(home::micLine(c.muted, c.inUse), c.line);
        EXPECT_EQ(home::micSymbol(c.muted), c.symbol);
        EXPECT_EQ(home::micColour(c.inUse), c.colour);
    }
    EXPECT_EQ(home::cameraLine(true), QStringLiteral("Kamera aktiv"));
    EXPECT_EQ(home::cameraLine(false), QStringLiteral("Kamera nicht aktiv"));
}

TEST(HomeTexts, PowerCard)
{
    EXPECT_EQ(home::powerLine(true, 80), QStringLiteral("MacBook · 80 %"));
    EXPECT_EQ(home::powerLine(true, 0), QStringLiteral("MacBook · 0 %"));
    EXPECT_EQ(home::powerLine(false, 80), QStringLiteral("Netzbetrieb"));
    const QStringList two{QStringLiteral("Kopfhörer"), QStringLiteral("Box")};
    const std::tuple<QStringList, bool, QString> cases[] = {
        {two, true, QStringLiteral("Kopfhörer")},
        {{}, true, QStringLiteral("Wird mit Strom versorgt")},
        {{}, false, QStringLiteral("Keine Bluetooth-Audiogeräte")},
    };
    for (const auto& [devices, charging, detail] : cases)
        EXPECT_EQ(home::powerDetail(devices, charging), detail);
}

TEST(HomeTexts, FocusCard)
{
    EXPECT_EQ(home::presetLabel(15), QStringLiteral("15 Min"));
    EXPECT_TRUE(home::presetHighlighted(1800, 30));
    EXPECT_FALSE(home::presetHighlighted(1500, 30));
    EXPECT_FALSE(home::presetHighlighted(1801, 30));
    EXPECT_EQ(home::resetMinutes(90), 1);
    EXPECT_EQ(home::resetMinutes(1500), 25);
    using P = std::pair<qint64, qint64>;
    const std::tuple<qint64, qint64, P> cases[] = {
        {1500, 1500, P{0, 1500}},
        {1500, 0, P{1500, 1500}},
        {1500, 600, P{900, 1500}},
        {0, 0, P{0, 1}},
        {60, 120, P{0, 60}},
        {60, -5, P{60, 60}},
    };
    for (const auto& [duration, seconds, expected] : cases)
        EXPECT_EQ(home::progress(duration, seconds), expected) << duration << " " << seconds;
    EXPECT_EQ(home::focusState(true), QStringLiteral("Zeit für deinen Flow."));
    EXPECT_EQ(home::focusState(false), QStringLiteral("Bereit, wenn du es bist."));
}

TEST(MiniTexts, TitleAndStatus)
{
    EXPECT_EQ(MiniView::title(QStringLiteral("Song"), QString()), QStringLiteral("Kestrum"));
    EXPECT_EQ(MiniView::title(QStringLiteral("Song"), QStringLiteral("Spotify")), QStringLiteral("Song"));
    EXPECT_EQ(MiniView::status(false, 50, true), QStringLiteral("Alles griffbereit"));
    EXPECT_EQ(MiniView::status(true, 57, true), QStringLiteral("Akku 57 % · Mikrofon aktiv"));
    EXPECT_EQ(MiniView::status(true, 57, false), QStringLiteral("Akku 57 % · Mikrofon bereit"));
}

class HomePageTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model = make();
    int resizes = 0;
    std::unique_ptr<RootView> view;

    void SetUp() override
    {
        model->resize = [this] { ++resizes; };
        view = std::make_unique<RootView>(*model);
        view->resize(620, 378);
        model->setExpanded(true);
        view->show();
    }
    HomePage* page() { return view->panelStack()->pageWidget()->findChild<HomePage*>(); }
};

TEST_F(HomePageTest, APresetSetsTheLengthStopsAndHighlights)
{
    ASSERT_NE(page(), nullptr);
    FocusCard* focus = page()->focusCard();
    QTest::mouseClick(focus->playButton(), Qt::LeftButton);
    EXPECT_TRUE(model->timerRunning());
    EXPECT_EQ(focus->playButton()->symbolName(), QStringLiteral("pause.fill"));
    EXPECT_EQ(focus->stateLabel()->text(), QStringLiteral("Zeit für deinen Flow."));
    for (kit::TextButton* b : focus->presets())
        EXPECT_EQ(b->colour(), kit::grey()) << "25 minutes is no preset";

    QTest::mouseClick(focus->presets()[2], Qt::LeftButton);
    EXPECT_EQ(model->focusTimer().duration(), 1800);
    EXPECT_FALSE(model->timerRunning());
    EXPECT_EQ(focus->timeLabel()->text(), QStringLiteral("30:00"));
    EXPECT_EQ(focus->playButton()->symbolName(), QStringLiteral("play.fill"));
    EXPECT_EQ(focus->presets()[2]->colour(), kit::accent());
    EXPECT_EQ(focus->presets()[1]->colour(), kit::grey());
    EXPECT_EQ(focus->progressBar()->value(), 0);
}

TEST_F(HomePageTest, ResetKeepsTheWholeMinutes)
{
    model->focusTimer().assignDuration(90);
    QTest::mouseClick(page()->focusCard()->resetButton(), Qt::LeftButton);
    EXPECT_EQ(model->focusTimer().duration(), 60);
    EXPECT_EQ(model->seconds(), 60);
    EXPECT_EQ(page()->focusCard()->timeLabel()->text(), QStringLiteral("01:00"));
}

TEST_F(HomePageTest, CardsFollowTheLayoutAndTheHardware)
{
    EXPECT_FALSE(page()->stacked());
    model->preferences().update([](PreferenceValues& v) { v.layout = PanelLayout::tall; });
    EXPECT_TRUE(page()->stacked());
    model->preferences().update([](PreferenceValues& v) { v.layout = PanelLayout::wide; });
    EXPECT_FALSE(page()->stacked());

    EXPECT_TRUE(page()->muteButton()->isHidden()) << "no settable mute";
    model->hardwareMonitor().setMicAvailable(true);
    EXPECT_FALSE(page()->muteButton()->isHidden());
    model->hardwareMonitor().setMicMuted(true);
    model->hardwareMonitor().setMicrophone(true);
    EXPECT_EQ(page()->micLabel()->text(), QStringLiteral("Mikrofon stumm"));
    model->hardwareMonitor().setCamera(true);
    EXPECT_EQ(page()->cameraLabel()->text(), QStringLiteral("Kamera aktiv"));

    EXPECT_EQ(page()->powerLabel()->text(), QStringLiteral("Netzbetrieb"));
    model->hardwareMonitor().setHasBattery(true);
    model->hardwareMonitor().setBattery(80);
    EXPECT_EQ(page()->powerLabel()->text(), QStringLiteral("MacBook · 80 %"));
    model->hardwareMonitor().setDevices({QStringLiteral("Kopfhörer"), QStringLiteral("Box")});
    EXPECT_EQ(page()->powerDetailLabel()->text(), QStringLiteral("Kopfhörer"));
}

TEST_F(HomePageTest, TheMuteSwitchWritesTheMicrophoneMute)
{
    sim.audio.input = InputDeviceReading{false, false, true};
    model->refreshHardware();
    ASSERT_FALSE(page()->muteButton()->isHidden());
    EXPECT_EQ(page()->micLabel()->text(), QStringLiteral("Mikrofon bereit"));
    QTest::mouseClick(page()->muteButton(), Qt::LeftButton);
    EXPECT_EQ(sim.audio.writes, QList<bool>{true});
    EXPECT_TRUE(model->hardwareMonitor().micMuted());
    EXPECT_EQ(page()->micLabel()->text(), QStringLiteral("Mikrofon stumm"));
}

TEST_F(HomePageTest, MiniViewSearchesAndExpands)
{
    QTest::mouseClick(view->panelStack()->miniButton(), Qt::LeftButton);
    ASSERT_EQ(view->face(), RootView::Face::mini);
    auto* mini = view->findChild<MiniView*>();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->titleLabel()->text(), QStringLiteral("Kestrum"));
    EXPECT_EQ(mini->statusLabel()->text(), QStringLiteral("Alles griffbereit"));
    QTest::mouseClick(mini->focusButton(), Qt::LeftButton);
    EXPECT_TRUE(model->timerRunning());
    EXPECT_EQ(mini->focusButton()->symbolName(), QStringLiteral("pause.fill"));
    EXPECT_EQ(mini->focusButton()->text(), model->timeText());

    QTest::mouseClick(mini->searchButton(), Qt::LeftButton);
    EXPECT_EQ(model->page(), Page::search);
    EXPECT_EQ(view->face(), RootView::Face::full) << "the full stack while mini stays on";
    EXPECT_TRUE(model->productivity().mini());
    model->setPage(Page::home);
    EXPECT_EQ(view->face(), RootView::Face::mini);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mini = view->findChild<MiniView*>();
    ASSERT_NE(mini, nullptr);
    const int resized = resizes;
    QTest::mouseClick(mini->expandButton(), Qt::LeftButton);
    EXPECT_FALSE(model->productivity().mini());
    EXPECT_EQ(model->page(), Page::home);
    EXPECT_GT(resizes, resized);
    EXPECT_EQ(view->face(), RootView::Face::full);
}

} // namespace
