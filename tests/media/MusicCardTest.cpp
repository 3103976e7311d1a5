// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/MusicCard.h"
#include "media/ArtworkStore.h"
#include "media/MediaMath.h"
#include "media/MediaPlayback.h"
#include "media/ui/SongArtwork.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/SymbolButton.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

MediaSnapshot track(const char* id, double duration, bool playing = true)
{
    MediaSnapshot s;
    s.title = QStringLiteral("Nachtfahrt");
    s.artist = QStringLiteral("Die Beispiele");
    s.app = QStringLiteral("Spotify");
    s.trackID = QString::fromUtf8(id);
    s.playing = playing;
    s.duration = duration;
    s.position = 65.4;
    return s;
}

TEST(MediaMathTest, Timestamp)
{
    const std::pair<double, const char*> cases[] = {
        {125.0, "2:05"},
        {0.0, "0:00"},
        {59.9, "0:59"},
        {3600.0, "60:00"},
        {-3.0, "0:00"},
        {std::nan(""), "0:00"},
        {INFINITY, "0:00"},
        {1e9, "1440000:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(MediaMath::timestamp(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(MusicTexts, HeaderTimesAndSliderRange)
{
    EXPECT_EQ(music::playerText(QStringLiteral("Spotify")), QStringLiteral("SPOTIFY"));
    EXPECT_EQ(music::playerText(QStringLiteral("Music")), QStringLiteral("MUSIC"));
    EXPECT_EQ(music::playerText(QString()), QStringLiteral("MUSIC / SPOTIFY"));

    const QString none = QStringLiteral("–:––");
    EXPECT_EQ(music::timeTexts(track("a", 215), 65.4), std::make_pair(QStringLiteral("1:05"), QStringLiteral("3:35")));
    EXPECT_EQ(music::timeTexts(std::nullopt, 65.4), std::make_pair(none, none));
    EXPECT_EQ(music::timeTexts(track("a", 0), 0), std::make_pair(none, none));

    EXPECT_EQ(music::sliderMaximum(track("a", 215)), 215.0);
    EXPECT_EQ(music::sliderMaximum(track("a", 0)), 1.0);
    EXPECT_EQ(music::sliderMaximum(track("a", 0.4)), 1.0);
    EXPECT_EQ(music::sliderMaximum(std::nullopt), 1.0);
}

TEST(MusicTexts, ScrubSeeksOnlyOnTheTrackItBeganOn)
{
    music::Scrub scrub;
    EXPECT_EQ(scrub.move(12.0), 12.0) << "a change without a drag seeks at once";
    scrub.begin(40.0, track("a", 200));
    EXPECT_EQ(scrub.elapsed(41.0), 40.0) << "the heartbeat no longer moves it";
    EXPECT_EQ(scrub.move(90.0), std::nullopt);
    EXPECT_EQ(scrub.elapsed(42.0), 90.0);
    EXPECT_EQ(scrub.end(track("a", 200)), 90.0);
    EXPECT_EQ(scrub.elapsed(42.0), 42.0);

    scrub.begin(40.0, track("a", 200));
    scrub.move(90.0);
    EXPECT_EQ(scrub.end(track("b", 200)), std::nullopt) << "the track changed during the drag";
    scrub.begin(40.0, track("a", 200));
    EXPECT_EQ(scrub.end(std::nullopt), std::nullopt) << "the reading is gone";
}

struct MusicCardTest : ::testing::Test {
    ModelFixture fixture;
    std::unique_ptr<Model> model = fixture.make();
    std::unique_ptr<MusicCard> card;

    MusicCard& make()
    {
        card = std::make_unique<MusicCard>(*model);
        card->resize(300, 164);
        card->show();
        return *card;
    }
    // What a poll applies for a reading.
    void apply(const std::optional<MediaSnapshot>& s)
    {
        model->mediaPlayback().setMedia(s);
        model->mediaPlayback().setSong(s ? s->title : QStringLiteral("Keine Wiedergabe"));
        model->mediaPlayback().setArtist(s ? s->artist : QStringLiteral("Apple Music oder Spotify starten"));
        model->mediaPlayback().setApp(s ? s->app : QString());
        model->mediaPlayback().setPlaying(s && s->playing);
        model->mediaPlayback().setPosition(s ? s->position : 0.0);
    }
    kit::SymbolButton* button(int i) const { return card->transportButtons().at(i); }
    QPoint threeQuarters() const { return QPoint(card->slider()->width() * 3 / 4, card->slider()->height() / 2); }
    // Takes the thumb and drags it to three quarters of the slider, not yet letting go.
    void dragOnTrack(const char* id)
    {
        model->mediaPlayback().setEnabled(true);
        apply(track(id, 200));
        make();
        QTest::mousePress(card->slider(), Qt::LeftButton, {}, handle());
        ASSERT_TRUE(card->scrub().scrubbing);
        QTest::mouseMove(card->slider(), threeQuarters());
    }
    QPoint handle() const
    {
        const QSlider* s = card->slider();
        const double at = double(s->value() - s->minimum()) / double(s->maximum() - s->minimum());
        return QPoint(5 + int(at * (s->width() - 10)), s->height() / 2);
    }
};

TEST_F(MusicCardTest, DisplayStates)
{
    struct Case {
        const char* what;
        bool enabled;
        std::optional<MediaSnapshot> media;
        bool connectShown, rowEnabled, sliderEnabled, seeksEnabled;
        const char* player;
        const char* play;
    };
    const Case cases[] = {
        {"feature off", false, std::nullopt, true, true, false, false, "MUSIC / SPOTIFY", "play.fill"},
        {"on, no player", true, std::nullopt, false, false, false, false, "MUSIC / SPOTIFY", "play.fill"},
        {"playing with a length", true, track("a", 215), false, true, true, true, "SPOTIFY", "pause.fill"},
        {"paused with a length", true, track("a", 215, false), false, true, true, true, "SPOTIFY", "play.fill"},
        {"playing without a length", true, track("a", 0), false, true, false, false, "SPOTIFY", "pause.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->mediaPlayback().setEnabled(c.enabled);
        apply(c.media);
        make();
        EXPECT_EQ(card->connectButton()->isVisibleTo(card.get()), c.connectShown);
        EXPECT_EQ(card->transportButtons().first()->isVisibleTo(card.get()), !c.connectShown);
        EXPECT_EQ(card->controlRow()->isEnabled(), c.rowEnabled);
        EXPECT_EQ(card->slider()->isEnabled(), c.sliderEnabled);
        EXPECT_EQ(card->playerLabel()->text(), QString::fromUtf8(c.player));
        for (int i : {0, 1, 5, 6})
            EXPECT_EQ(button(i)->isEnabledTo(card->controlRow()), c.seeksEnabled) << i;
        for (int i : {2, 3, 4})
            EXPECT_TRUE(button(i)->isEnabledTo(card->controlRow())) << i;
        EXPECT_EQ(button(3)->symbolName(), QString::fromUtf8(c.play));
        EXPECT_EQ(button(3)->tint(), kit::accent());
        EXPECT_NE(button(2)->tint(), kit::accent());
        EXPECT_EQ(card->songLabel()->text(), model->mediaPlayback().song());
        EXPECT_EQ(card->artistLabel()->text(), model->mediaPlayback().artist());
        EXPECT_EQ(card->artwork()->accessibleName(), QStringLiteral("Kein Songcover verfügbar"));
    }
    // The help texts are the buttons' names.
    QStringList names;
    for (auto* b : card->transportButtons())
        names.append(b->accessibleName());
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("30 Sekunden zurück"), QStringLiteral("10 Sekunden zurück"),
            QStringLiteral("Voriger Titel"), QStringLiteral("Wiedergabe / Pause"), QStringLiteral("Nächster Titel"),
            QStringLiteral("10 Sekunden vor"), QStringLiteral("30 Sekunden vor")}));
    EXPECT_EQ(card->slider()->accessibleName(), QStringLiteral("Songposition"));
}

TEST_F(MusicCardTest, FollowsTheModelAndItsCover)
{
    model->mediaPlayback().setEnabled(true);
    make();
    const qint64 generation = model->mediaPlayback().generation();
    EXPECT_EQ(card->elapsedLabel()->text(), QStringLiteral("–:––"));
    const MediaSnapshot a = track("a", 215);
    apply(a);
    EXPECT_EQ(card->songLabel()->text(), QStringLiteral("Nachtfahrt"));
    EXPECT_EQ(card->elapsedLabel()->text(), QStringLiteral("1:05"));
    EXPECT_EQ(card->totalLabel()->text(), QStringLiteral("3:35"));
    EXPECT_EQ(card->slider()->maximum(), 215000);
    EXPECT_EQ(card->slider()->value(), 65400);
    QAccessibleValueInterface* heard = QAccessible::queryAccessibleInterface(card->slider())->valueInterface();
    EXPECT_DOUBLE_EQ(heard->currentValue().toDouble(), 65.4) << "a screen reader hears seconds";
    EXPECT_DOUBLE_EQ(heard->maximumValue().toDouble(), 215.0);
    model->mediaPlayback().setPosition(66.4);
    EXPECT_EQ(card->elapsedLabel()->text(), QStringLiteral("1:06"));
    EXPECT_EQ(card->slider()->value(), 66400);
    EXPECT_EQ(model->mediaPlayback().generation(), generation) << "the heartbeat moving the thumb seeks nothing";

    model->artwork().update(a);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    model->artwork().finish(image, a.trackKey());
    EXPECT_EQ(card->artwork()->accessibleName(), QStringLiteral("Songcover"));
    model->mediaPlayback().setPlaying(false);
    EXPECT_EQ(button(3)->symbolName(), QStringLiteral("play.fill"));
}

TEST_F(MusicCardTest, SeekButtonsPassThePositionAndTheModelClamps)
{
    model->mediaPlayback().setEnabled(true);
    MediaSnapshot s = track("a", 215);
    s.position = 12.0;
    apply(s);
    make();
    QTest::mouseClick(button(0), Qt::LeftButton);
    EXPECT_EQ(model->mediaPlayback().position(), 0.0) << "30 seconds back from 12";
    model->mediaPlayback().setPosition(210.0);
    QTest::mouseClick(button(5), Qt::LeftButton);
    EXPECT_EQ(model->mediaPlayback().position(), 215.0) << "10 seconds on, 5 before the end";
    model->mediaPlayback().setPosition(100.0);
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_EQ(model->mediaPlayback().position(), 90.0);
    QTest::mouseClick(button(6), Qt::LeftButton);
    EXPECT_EQ(model->mediaPlayback().position(), 120.0);
    EXPECT_EQ(model->mediaPlayback().media()->position, 120.0);
}

TEST_F(MusicCardTest, ConnectSwitchesTheFeatureOn)
{
    make();
    ASSERT_FALSE(model->mediaPlayback().enabled());
    QTest::mouseClick(card->connectButton(), Qt::LeftButton);
    EXPECT_TRUE(model->mediaPlayback().enabled());
    EXPECT_TRUE(button(3)->isVisibleTo(card.get()));
    EXPECT_FALSE(card->controlRow()->isEnabled()) << "until a poll finds a player";
}

TEST_F(MusicCardTest, ADragSeeksWhenItEndsOnTheSameTrack)
{
    dragOnTrack("a");
    const qint64 generation = model->mediaPlayback().generation();
    const double target = card->scrub().position;
    EXPECT_GT(target, 120.0);
    model->mediaPlayback().setPosition(70.0);
    EXPECT_EQ(card->elapsedLabel()->text(), MediaMath::timestamp(target)) << "the thumb, not the heartbeat";
    EXPECT_EQ(model->mediaPlayback().generation(), generation) << "nothing is sent during the drag";
    QTest::mouseRelease(card->slider(), Qt::LeftButton, {}, threeQuarters());
    EXPECT_EQ(model->mediaPlayback().generation(), generation + 1);
    EXPECT_DOUBLE_EQ(model->mediaPlayback().position(), target);
}

TEST_F(MusicCardTest, EverySliderGestureSeeksOnceWhenItEnds)
{
    // Each accepted seek counts one generation: a click, a held key and a wheel turn over the
    // slider must not send a stream of them.
    model->mediaPlayback().setEnabled(true);
    apply(track("a", 200));
    make();
    QSlider* slider = card->slider();
    const auto key = [slider](QEvent::Type type, Qt::Key k, bool repeat) {
        QKeyEvent event(type, k, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(slider, &event);
    };
    struct Case {
        const char* name;
        std::function<void()> gesture;
        std::function<void()> finish;
        int seeks;
        double lowest, highest; // the position sent
    };
    for (const Case& c : {
             Case{"a click on the track jumps there",
                 [&] { QTest::mousePress(slider, Qt::LeftButton, {}, threeQuarters()); },
                 [&] { QTest::mouseRelease(slider, Qt::LeftButton, {}, threeQuarters()); }, 1, 140, 160},
             Case{"a held arrow key",
                 [&] {
                     key(QEvent::KeyPress, Qt::Key_Right, false);
                     for (int i = 0; i < 4; ++i) {
                         key(QEvent::KeyRelease, Qt::Key_Right, true);
                         key(QEvent::KeyPress, Qt::Key_Right, true);
                     }
                 },
                 [&] { key(QEvent::KeyRelease, Qt::Key_Right, false); }, 1, 50, 50},
             Case{"the wheel",
                 [&] {
                     QWheelEvent wheel(QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 360),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                     QCoreApplication::sendEvent(slider, &wheel);
                 },
                 [] {}, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        model->mediaPlayback().setPosition(0.0);
        slider->setFocus();
        const qint64 before = model->mediaPlayback().generation();
        c.gesture();
        EXPECT_EQ(model->mediaPlayback().generation(), before) << "nothing is sent while the gesture lasts";
        c.finish();
        EXPECT_EQ(model->mediaPlayback().generation(), before + c.seeks);
        if (c.seeks > 0) {
            EXPECT_GE(model->mediaPlayback().position(), c.lowest);
            EXPECT_LE(model->mediaPlayback().position(), c.highest);
        }
        EXPECT_FALSE(card->scrub().scrubbing);
    }
    EXPECT_NE(slider->focusPolicy(), Qt::NoFocus);
}

TEST_F(MusicCardTest, ADragAcrossATrackChangeSendsNoSeek)
{
    dragOnTrack("a");
    const qint64 generation = model->mediaPlayback().generation();
    MediaSnapshot next = track("b", 180);
    next.position = 3.0;
    apply(next);
    QTest::mouseRelease(card->slider(), Qt::LeftButton, {}, threeQuarters());
    EXPECT_EQ(model->mediaPlayback().generation(), generation);
    EXPECT_EQ(model->mediaPlayback().position(), 3.0);
    EXPECT_EQ(model->mediaPlayback().media()->position, 3.0);
    EXPECT_FALSE(card->scrub().scrubbing);
    EXPECT_EQ(card->slider()->value(), 3000) << "back to the player's position";
    EXPECT_EQ(card->elapsedLabel()->text(), QStringLiteral("0:03"));
}

} // namespace
