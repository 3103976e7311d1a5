// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureRunner.h"
#include "media/MediaPlayback.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include "core/NotchGeometry.h"
#include "core/Preferences.h"
#include "media/ArtworkStore.h"
#include "media/TrackToastSettings.h"
#include "media/ui/TrackToast.h"
#include "menubar/MenuBarApps.h"
#include "platform/SessionEvents.h"
#include "platform/sim/SimScreens.h"
#include "platform/sim/SimWindowing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace kestrum;
using namespace kestrum::test;

namespace {

const QRectF kScreen(0, 0, 1920, 1080);
// The wing beside the 160 x 24 tab of a display without a notch.
const QRectF kWing(652, 1056, 230, 24);

MediaSnapshot reading(const char* track, bool playing = true, const char* app = "Spotify")
{
    MediaSnapshot s;
    s.title = QStringLiteral("Titel ") + QString::fromUtf8(track);
    s.artist = QStringLiteral("Band ") + QString::fromUtf8(track);
    s.app = QString::fromUtf8(app);
    s.trackID = QString::fromUtf8(track);
    s.playing = playing;
    s.duration = 200.0;
    return s;
}

QImage cover(QRgb colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

struct TrackToastTest : ::testing::Test {
    ModelFixture fixture;
    std::unique_ptr<Model> model = fixture.make();
    SimScreens screens;
    SimWorkspace workspace;
    SessionEvents sleep;
    SimTrackToastWindow* window = nullptr;
    std::unique_ptr<TrackToast> toast;
    int closes = 0;

    void SetUp() override
    {
        screens.setScreens({plainScreen(kScreen)}, 0);
        model->close = [this] { ++closes; };
    }
    TrackToast& make()
    {
        auto w = std::make_unique<SimTrackToastWindow>();
        window = w.get();
        toast = std::make_unique<TrackToast>(*model, screens, workspace, sleep, std::move(w));
        settle();
        return *toast;
    }
    // What the main queue holds now has run.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        fixture.sim.scheduler.runDue();
    }
    void play(const std::optional<MediaSnapshot>& snapshot)
    {
        model->mediaPlayback().setMedia(snapshot);
        settle();
    }
    void showCover(const MediaSnapshot& snapshot, const QImage& image)
    {
        model->artwork().update(snapshot);
        model->artwork().finish(image, snapshot.trackKey());
        settle();
    }
    // Start-up song a, then song b announced.
    void announceB()
    {
        make();
        play(reading("a"));
        ASSERT_FALSE(window->isVisible()) << "the song playing at start-up is not announced";
        play(reading("b"));
        ASSERT_TRUE(window->isVisible());
    }
};

TEST_F(TrackToastTest, TheNextSongGrowsOutOfTheNotchStaysAndGoesBack)
{
    announceB();
    EXPECT_EQ(
        window->content, (TrackToastContent{QImage(), QStringLiteral("Titel b"), QStringLiteral("Band b"), 24.0}));
    EXPECT_EQ(toast->visibleMusic(), QStringLiteral("Spotify:b"));
    EXPECT_EQ(toast->pending(), QStringLiteral("Spotify:b"));
    ASSERT_EQ(window->animations.size(), 1);
    EXPECT_EQ(window->animations[0].target, kWing);
    EXPECT_EQ(window->animations[0].seconds, 0.22);
    EXPECT_EQ(window->animations[0].curve, TrackToastCurve::easeOut);
    EXPECT_EQ(window->log.mid(window->log.lastIndexOf(QStringLiteral("out")) + 1),
        (QStringList{
            QStringLiteral("content"), QStringLiteral("frame"), QStringLiteral("front"), QStringLiteral("animate")}))
        << "starting as a sliver at the notch";
    window->finishAnimation();

    fixture.sim.scheduler.advance(2.9);
    EXPECT_EQ(window->animations.size(), 1) << "it stays for the set 3 seconds";
    fixture.sim.scheduler.advance(0.1);
    ASSERT_EQ(window->animations.size(), 2);
    EXPECT_EQ(window->animations[1].target, QRectF(881, 1056, 1, 24)) << "back into the notch";
    EXPECT_EQ(window->animations[1].seconds, 0.18);
    EXPECT_EQ(window->animations[1].curve, TrackToastCurve::standard);
    EXPECT_TRUE(window->isVisible());
    window->finishAnimation();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(toast->visibleMusic(), std::nullopt);
}

TEST_F(TrackToastTest, SetDurationAndReducedMotion)
{
    model->trackToastSettings().setDuration(5.0);
    workspace.reduce = true;
    announceB();
    ASSERT_EQ(window->animations.size(), 1);
    EXPECT_EQ(window->animations[0].seconds, 0.0);
    EXPECT_TRUE(window->log.contains(QStringLiteral("frame")));
    EXPECT_EQ(window->frame(), kWing) << "at full width at once";
    fixture.sim.scheduler.advance(4.9);
    EXPECT_EQ(window->animations.size(), 1);
    fixture.sim.scheduler.advance(0.1);
    ASSERT_EQ(window->animations.size(), 2);
    EXPECT_EQ(window->animations[1].seconds, 0.0) << "and gone at once";
}

TEST_F(TrackToastTest, WhatHidesTheSongWingAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(TrackToastTest&)> act;
        bool hidden;
    };
    const Case cases[] = {
        {"the song pauses", [](TrackToastTest& t) { t.play(reading("b", false)); }, true},
        {"the player is gone", [](TrackToastTest& t) { t.play(std::nullopt); }, true},
        {"a seek in the song",
            [](TrackToastTest& t) {
                MediaSnapshot s = reading("b");
                s.position = 80.0;
                t.play(s);
            },
            false},
        {"the panel opens", [](TrackToastTest& t) { t.model->setExpanded(true); }, true},
        {"the wing is switched off", [](TrackToastTest& t) { t.model->trackToastSettings().setEnabled(false); }, true},
        {"the menu bar apps are switched off", [](TrackToastTest& t) { t.model->menuApps().setEnabled(false); }, true},
        {"the system goes to sleep", [](TrackToastTest& t) { Q_EMIT t.sleep.willSleep(); }, true},
        {"the displays change",
            [](TrackToastTest& t) { t.screens.setScreens({plainScreen(QRectF(0, 0, 800, 600))}, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        announceB();
        c.act(*this);
        EXPECT_EQ(window->isVisible(), !c.hidden);
        if (c.hidden) {
            EXPECT_EQ(toast->visibleMusic(), std::nullopt);
            fixture.sim.scheduler.advance(10.0);
            EXPECT_EQ(window->animations.size(), 1) << "the retraction was called off";
        }
        toast.reset();
        model->setExpanded(false);
        model->trackToastSettings().setEnabled(true);
        model->menuApps().setEnabled(true);
        model->mediaPlayback().setMedia(std::nullopt);
        screens.setScreens({plainScreen(kScreen)}, 0);
        settle();
    }
}

TEST_F(TrackToastTest, NoWingWhileThePanelIsOpenCapturingOrIntroducing)
{
    const std::pair<const char*, std::function<void(Model&, bool)>> gates[] = {
        {"panel open", [](Model& m, bool on) { m.setExpanded(on); }},
        {"capture", [](Model& m, bool on) { m.captureRunner().setBusy(on); }},
        {"intro", [](Model& m, bool on) { m.setIntroActive(on); }},
    };
    for (const auto& [what, gate] : gates) {
        SCOPED_TRACE(what);
        make();
        play(reading("a"));
        gate(*model, true);
        play(reading("b"));
        EXPECT_FALSE(window->isVisible());
        gate(*model, false);
        play(reading("b"));
        EXPECT_FALSE(window->isVisible()) << "the song was remembered, not saved up for later";
        play(reading("c"));
        EXPECT_TRUE(window->isVisible());
        toast.reset();
        model->mediaPlayback().setMedia(std::nullopt);
    }
}

TEST_F(TrackToastTest, SwitchedOffAnnouncesNoSongButCounters)
{
    model->trackToastSettings().setEnabled(false);
    make();
    play(reading("a"));
    play(reading("b"));
    EXPECT_FALSE(window->isVisible());
    toast->notice(QImage(), QStringLiteral("Mail"), 3);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->content,
        (TrackToastContent{QImage(), QStringLiteral("Mail"), QStringLiteral("3 ungelesene Hinweise"), 24.0}));
    play(reading("c"));
    EXPECT_TRUE(window->isVisible()) << "a song change leaves a counter's wing alone";
    model->trackToastSettings().setEnabled(true);
    model->trackToastSettings().setEnabled(false);
    EXPECT_FALSE(window->isVisible()) << "switching the wing off hides any wing";
}

TEST_F(TrackToastTest, ARisenCounterOfTheMenuBarAppsShowsTheAppsWing)
{
    make();
    fixture.sim.appCatalog.apps = {{QStringLiteral("/usr/share/applications/org.example.Mail.desktop"),
        QStringLiteral("org.example.Mail.desktop"), QStringLiteral("Post"), QString()}};
    ASSERT_TRUE(model->menuApps().onNotification) << "the wing takes the counters' hook";
    MenuBarEntry entry;
    entry.appID = QStringLiteral("org.example.Mail");
    entry.name = QStringLiteral("Post");
    model->menuApps().onNotification(entry, 5);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->content.title, QStringLiteral("Post"));
    EXPECT_EQ(window->content.subtitle, QStringLiteral("5 ungelesene Hinweise"));
    EXPECT_FALSE(window->content.image.isNull()) << "the installed application's icon";
    ASSERT_EQ(fixture.sim.desktop.iconRequests.size(), 1);
    EXPECT_EQ(fixture.sim.desktop.iconRequests.constFirst(),
        QStringLiteral("/usr/share/applications/org.example.Mail.desktop"));

    model->menuApps().setNotificationsEnabled(true);
    model->menuApps().setNotificationsEnabled(false);
    EXPECT_FALSE(window->isVisible()) << "counters switched off hide their wing";

    entry.appID = QStringLiteral("org.example.Unknown");
    model->menuApps().onNotification(entry, 2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->content.image.isNull()) << "an application that is not installed has no icon";
    toast.reset();
    EXPECT_FALSE(model->menuApps().onNotification) << "the hook goes with the wing";
}

TEST_F(TrackToastTest, ALateCoverComesInOnceWithinTheDisplayTime)
{
    announceB();
    const MediaSnapshot b = reading("b");
    showCover(reading("x"), cover(qRgb(255, 0, 0)));
    EXPECT_TRUE(window->content.image.isNull()) << "the cover of another track";
    showCover(b, cover(qRgb(0, 255, 0)));
    EXPECT_EQ(window->content.image, cover(qRgb(0, 255, 0)));
    EXPECT_EQ(toast->pending(), std::nullopt);
    EXPECT_EQ(window->animations.size(), 1) << "frame and timer untouched";
    showCover(reading("y"), cover(qRgb(0, 0, 255)));
    model->artwork().update(b);
    model->artwork().finish(cover(qRgb(0, 0, 255)), b.trackKey());
    settle();
    EXPECT_EQ(window->content.image, cover(qRgb(0, 255, 0))) << "only once";
}

TEST_F(TrackToastTest, ACoverAfterTheDisplayTimeStaysOut)
{
    announceB();
    fixture.sim.clock.advance(3.0);
    showCover(reading("b"), cover(qRgb(0, 255, 0)));
    EXPECT_TRUE(window->content.image.isNull());
}

TEST_F(TrackToastTest, ACoverAlreadyThereIsShownWithTheSong)
{
    make();
    play(reading("a"));
    showCover(reading("b"), cover(qRgb(0, 255, 0)));
    play(reading("b"));
    EXPECT_EQ(window->content.image, cover(qRgb(0, 255, 0)));
}

TEST_F(TrackToastTest, ALateRetractionLeavesANewerWingUp)
{
    announceB();
    window->finishAnimation();
    fixture.sim.scheduler.advance(3.0);
    ASSERT_EQ(window->animations.size(), 2) << "retracting";
    play(reading("c"));
    ASSERT_TRUE(window->isVisible());
    window->completeLate(1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(toast->visibleMusic(), QStringLiteral("Spotify:c"));
}

TEST_F(TrackToastTest, NoRoomNoWing)
{
    make();
    play(reading("a"));
    ScreenInfo tight;
    tight.frame = kScreen;
    tight.safeAreaTopInset = 32;
    tight.auxiliaryTopLeftArea = QRectF(0, 1048, 78, 32);
    tight.auxiliaryTopRightArea = QRectF(262, 1048, 1658, 32);
    screens.setScreens({tight}, 0);
    play(reading("b"));
    EXPECT_FALSE(window->isVisible()) << "80 points are too narrow";
    screens.setScreens({});
    play(reading("c"));
    EXPECT_FALSE(window->isVisible()) << "no display";
}

TEST_F(TrackToastTest, TheWingGoesToTheNotchedDisplayUnlessTheMainOneIsChosen)
{
    const ScreenInfo laptop = notchedScreen(QRectF(1920, 0, 1512, 982), 184, 32);
    screens.setScreens({plainScreen(kScreen), laptop}, 0);
    announceB();
    const QRectF notch = notchRect(laptop);
    EXPECT_EQ(window->animations.last().target, *wingFrame(laptop.frame, notch));
    EXPECT_EQ(window->content.height, 32.0);
    EXPECT_EQ(toast->displayHeight(), 32.0);

    model->preferences().update([](PreferenceValues& v) { v.screenMain = true; });
    play(reading("c"));
    EXPECT_EQ(window->animations.last().target, kWing);
    EXPECT_EQ(window->content.height, 24.0);
}

TEST_F(TrackToastTest, PreviewShowsTheCurrentSongWithAnyCover)
{
    make();
    toast->preview();
    EXPECT_FALSE(window->isVisible()) << "nothing without a song";
    EXPECT_EQ(closes, 0);

    play(reading("a"));
    showCover(reading("other"), cover(qRgb(0, 0, 255)));
    model->trackToastSettings().setEnabled(false);
    toast->preview();
    EXPECT_FALSE(window->isVisible()) << "nothing while switched off";
    model->trackToastSettings().setEnabled(true);

    toast->preview();
    EXPECT_EQ(closes, 1) << "the panel collapses first";
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->content,
        (TrackToastContent{cover(qRgb(0, 0, 255)), QStringLiteral("Titel a"), QStringLiteral("Band a"), 24.0}));
    EXPECT_EQ(toast->visibleMusic(), std::nullopt);
    play(reading("a", false));
    EXPECT_TRUE(window->isVisible()) << "the test wing is not a song wing";
    fixture.sim.scheduler.advance(3.0);
    window->finishAnimation();
    EXPECT_FALSE(window->isVisible()) << "it retracts after the set time like any other";
}

TEST(WingLayout, ThumbnailAndSubtitleByNotchHeight)
{
    const std::tuple<double, double, bool> cases[] = {
        {24.0, 18.0, false},
        {27.0, 21.0, false},
        {28.0, 22.0, true},
        {32.0, 26.0, true},
        {37.0, 26.0, true},
        {4.0, 1.0, false},
    };
    for (const auto& [height, side, subtitle] : cases) {
        SCOPED_TRACE(height);
        EXPECT_EQ(trackToast::thumbnailSide(height), side);
        EXPECT_EQ(trackToast::showsSubtitle(height, QStringLiteral("Band")), subtitle);
    }
    EXPECT_FALSE(trackToast::showsSubtitle(32.0, QString())) << "nothing to say";
}

} // namespace
