// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the media views as people see them, left beside the end-to-end artifacts: the music
// card playing with a cover, the mini view with the cover, the wing beside the closed notch and
// the wing's settings. Each picture is also checked for what it must show.
#include "media/MediaPlayback.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include "core/NotchGeometry.h"
#include "interface/HomePage.h"
#include "interface/MiniView.h"
#include "interface/RootView.h"
#include "media/ArtworkStore.h"
#include "media/TrackToastSettings.h"
#include "media/ui/MusicCard.h"
#include "media/ui/SongArtwork.h"
#include "media/ui/TrackToast.h"
#include "media/ui/TrackToastSettingsView.h"
#include "media/ui/TrackToastView.h"
#include "platform/sim/SimScreens.h"
#include "productivity/Productivity.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Kit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSlider>
#include <QTest>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// A made-up album cover: a low sun over a striped sea at dusk.
QImage albumCover()
{
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0.0, QColor(58, 28, 113));
    sky.setColorAt(0.55, QColor(215, 82, 110));
    sky.setColorAt(1.0, QColor(255, 176, 90));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(150, 190, 80);
    sun.setColorAt(0.0, QColor(255, 236, 170));
    sun.setColorAt(1.0, QColor(255, 160, 80));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(150, 190), 78, 78);
    p.fillRect(QRect(0, 200, 300, 100), QColor(40, 22, 80));
    for (int i = 0; i < 7; ++i)
        p.fillRect(QRect(60 + i * 6, 210 + i * 12, 180 - i * 12, 4), QColor(255, 190, 120, 200 - i * 20));
    return image;
}

MediaSnapshot nowPlaying()
{
    MediaSnapshot s;
    s.title = QStringLiteral("Nachtfahrt über die Elbbrücken");
    s.artist = QStringLiteral("Die Beispiele");
    s.app = QStringLiteral("Spotify");
    s.trackID = QStringLiteral("spotify:track:7Fx2");
    s.playing = true;
    s.duration = 215.0;
    s.position = 65.4;
    return s;
}

struct MediaScreenshots : ::testing::Test {
    ModelFixture fixture;
    std::unique_ptr<Model> model = fixture.make();
    QString dir = artifactsDir() + QStringLiteral("/media");

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir));
        const MediaSnapshot s = nowPlaying();
        model->mediaPlayback().setEnabled(true);
        model->mediaPlayback().setMedia(s);
        model->mediaPlayback().setSong(s.title);
        model->mediaPlayback().setArtist(s.artist);
        model->mediaPlayback().setApp(s.app);
        model->mediaPlayback().setPlaying(true);
        model->mediaPlayback().setPosition(s.position);
        model->mediaPlayback().setStatus(QStringLiteral("Spotify · Wiedergabe"));
        model->artwork().update(s);
        model->artwork().finish(albumCover(), s.trackKey());
    }
    void save(QWidget& widget, const char* file) { EXPECT_TRUE(widget.grab().save(dir + u'/' + QLatin1String(file))); }
};

TEST_F(MediaScreenshots, MusicCardPlayingWithACover)
{
    RootView view(*model);
    view.resize(620, int(pageAreaHeight(PanelLayout::balanced, Page::home) + kPanelChromeHeight));
    model->setExpanded(true);
    view.show();
    auto* card = view.findChild<MusicCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->width() > 200; }, 5000));
    EXPECT_EQ(card->height(), 164);
    EXPECT_EQ(card->artwork()->accessibleName(), QStringLiteral("Songcover"));
    EXPECT_EQ(card->elapsedLabel()->text(), QStringLiteral("1:05"));
    EXPECT_EQ(card->totalLabel()->text(), QStringLiteral("3:35"));
    // Everything of the card lies inside it, the buttons side by side in one row.
    for (QWidget* w : {static_cast<QWidget*>(card->artwork()), static_cast<QWidget*>(card->slider()),
             static_cast<QWidget*>(card->transportButtons().last())}) {
        const QRect inCard(w->mapTo(card, QPoint(0, 0)), w->size());
        EXPECT_TRUE(card->rect().contains(inCard)) << w->metaObject()->className();
    }
    const int y = card->transportButtons().first()->y();
    for (auto* b : card->transportButtons())
        EXPECT_EQ(b->y(), y);
    save(view, "home-music-card.png");
    save(*card, "music-card.png");
}

TEST_F(MediaScreenshots, MusicCardSwitchedOffAndWithoutPlayer)
{
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"off", false, "music-card-off.png"},
        {"no player", true, "music-card-no-player.png"},
    };
    for (const auto& [what, enabled, file] : cases) {
        SCOPED_TRACE(what);
        model->mediaPlayback().setEnabled(enabled);
        model->mediaPlayback().setMedia(std::nullopt);
        model->mediaPlayback().setApp(QString());
        model->mediaPlayback().setPlaying(false);
        if (enabled) {
            model->mediaPlayback().setSong(QStringLiteral("Keine Wiedergabe"));
            model->mediaPlayback().setArtist(QStringLiteral("Apple Music oder Spotify starten"));
        }
        model->artwork().update(std::nullopt);
        // On the panel's ground, as the home page shows it.
        QWidget ground;
        kit::applyDarkStyle(&ground);
        ground.setAutoFillBackground(true);
        auto* card = new MusicCard(*model, &ground);
        card->setGeometry(12, 12, 295, 164);
        ground.resize(319, 188);
        ground.show();
        EXPECT_EQ(card->artwork()->accessibleName(), QStringLiteral("Kein Songcover verfügbar"));
        EXPECT_EQ(card->elapsedLabel()->text(), QStringLiteral("–:––"));
        save(ground, file);
    }
}

TEST_F(MediaScreenshots, MiniViewWithTheCover)
{
    model->productivity().setMini(true);
    RootView view(*model);
    const QSizeF size = panelSize({false, true, Page::home, true, PanelLayout::balanced}, QSizeF(160, 24));
    view.resize(size.toSize());
    model->setExpanded(true);
    view.show();
    auto* mini = view.findChild<MiniView*>();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->artwork()->size(), QSize(24, 24));
    EXPECT_EQ(mini->artwork()->accessibleName(), QStringLiteral("Songcover"));
    EXPECT_EQ(mini->titleLabel()->text(), nowPlaying().title);
    save(view, "mini-view-artwork.png");

    // A title longer than the row ends in an ellipsis within the label.
    model->mediaPlayback().setSong(nowPlaying().title.repeated(4));
    kit::ElidedLabel* title = mini->titleLabel();
    ASSERT_EQ(title->text(), nowPlaying().title.repeated(4));
    const QString shown = title->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(title->text().startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->width());
    save(view, "mini-view-long-title.png");
}

// The top of a display as the wing shows there: the closed notch and the wing beside it.
QImage topOfScreen(Model& model, const ScreenInfo& screen, const TrackToastContent& content)
{
    const QRectF notch = notchRect(screen);
    const auto wing = wingFrame(screen.frame, notch);
    if (!wing)
        return {};
    // The strip from 60 points left of the wing to 60 right of the notch, 40 points below the top.
    const double top = topEdge(screen.frame);
    const QRectF strip(
        wing->x() - 60, top - notch.height() - 40, rightEdge(notch) - wing->x() + 120, notch.height() + 40);
    const auto toImage = [&](const QRectF& r) {
        return QRectF(r.x() - strip.x(), topEdge(strip) - topEdge(r), r.width(), r.height());
    };
    QImage image(strip.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient desk(0, 0, image.width(), image.height());
    desk.setColorAt(0, QColor(64, 84, 120));
    desk.setColorAt(1, QColor(120, 140, 170));
    p.fillRect(image.rect(), desk);
    p.fillRect(QRectF(0, 0, image.width(), notch.height()), QColor(30, 34, 44, 200)); // the top bar

    model.setNotchWidth(notch.width());
    model.setNotchHeight(notch.height());
    RootView closed(model);
    closed.resize(notch.size().toSize());
    closed.show();
    closed.render(&p, toImage(notch).topLeft().toPoint());

    TrackToastView face;
    face.setContent(content);
    face.setFullWidth(wing->width());
    face.resize(wing->size().toSize());
    face.render(&p, toImage(*wing).topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(MediaScreenshots, TheWingBesideTheClosedNotch)
{
    model->setExpanded(false);
    const QImage cover = albumCover();
    const MediaSnapshot s = nowPlaying();
    struct Case {
        const char* file;
        ScreenInfo screen;
        TrackToastContent content;
    };
    const Case cases[] = {
        {"wing-fallback-24.png", plainScreen(QRectF(0, 0, 1920, 1080)), {cover, s.title, s.artist, 24.0}},
        {"wing-notch-32.png", notchedScreen(QRectF(0, 0, 1512, 982), 184, 32), {cover, s.title, s.artist, 32.0}},
        {"wing-notch-37-no-cover.png", notchedScreen(QRectF(0, 0, 1512, 982), 184, 37),
            {QImage(), s.title, s.artist, 37.0}},
        {"wing-counter.png", plainScreen(QRectF(0, 0, 1920, 1080)),
            {QImage(), QStringLiteral("Mail"), QStringLiteral("3 ungelesene Hinweise"), 24.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QImage image = topOfScreen(*model, c.screen, c.content);
        ASSERT_FALSE(image.isNull());
        // The wing has the ground of the notch from its left end up to the notch, and no taller than the notch.
        const QRectF notch = notchRect(c.screen);
        const int wingLeft = 60;
        const int below = int(notch.height()) + 1;
        EXPECT_EQ(image.pixel(wingLeft + 200, 1), kit::panelGround().rgb());
        EXPECT_NE(image.pixel(wingLeft + 200, below), kit::panelGround().rgb()) << "taller than the notch";
        EXPECT_TRUE(image.save(dir + u'/' + QLatin1String(c.file)));
    }
}

TEST_F(MediaScreenshots, TheWingsSettings)
{
    QWidget host;
    kit::applyDarkStyle(&host);
    host.setAutoFillBackground(true);
    auto* view = new TrackToastSettingsView(
        model->trackToastSettings(), [] {}, true, &host);
    view->move(16, 16);
    host.resize(460, view->sizeHint().height() + 32);
    view->resize(428, view->sizeHint().height());
    host.show();
    EXPECT_TRUE(view->testButton()->isEnabled());
    save(host, "wing-settings.png");
}

} // namespace
