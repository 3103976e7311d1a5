// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaPoll.h"
#include "media/ArtworkStore.h"
#include "media/MediaPlayback.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace kestrum {
namespace {

using Kind = PlayerRequest::Kind;

const QString kSpotify = QStringLiteral("Spotify");
const QString kMusic = QStringLiteral("Music");

PlayerReply reading(bool playing, double duration = 200, double position = 30, const QString& id = QStringLiteral("1"))
{
    return SimPlayers::reading(QStringLiteral("Titel ") + id, QStringLiteral("Band"), playing, duration, position, id);
}

class MediaModelTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.suite->setBool(QStringLiteral("mediaEnabled"), true); }

    SimPlayers& players() { return fixture.sim.players; }
    ManualQueue& mediaQueue() { return *fixture.sim.queues.queue(QStringLiteral("Kestrum.media")); }

    std::unique_ptr<Model> make(const QSet<QString>& running)
    {
        players().setRunning(running);
        auto model = fixture.make();
        settle();
        players().clearLog();
        return model;
    }

    // Runs the media queue and the main-queue posts until neither has work left.
    void settle()
    {
        do {
            mediaQueue().runAll();
            QCoreApplication::sendPostedEvents();
        } while (mediaQueue().pending() > 0);
    }

    std::vector<PlayerRequest> log() { return players().log(); }

    test::ModelFixture fixture;
};

struct ChoiceCase {
    const char* name;
    QSet<QString> running;
    std::optional<PlayerReply> spotify;
    std::optional<PlayerReply> music;
    MediaTexts texts;
};

TEST_F(MediaModelTest, ChoiceRuleAndTexts)
{
    const QSet<QString> both{kSpotifyId, kMusicId};
    const QSet<QString> spotifyOnly{kSpotifyId};
    const MediaTexts waiting{QStringLiteral("Keine Wiedergabe"), QStringLiteral("Apple Music oder Spotify starten"),
        QString(), false, QStringLiteral("Warte auf einen Titel in Music oder Spotify.")};
    const MediaTexts noAnswer{QStringLiteral("Keine Wiedergabe"), QStringLiteral("Apple Music oder Spotify starten"),
        QString(), false, QStringLiteral("Player antwortet nicht. Erneut versuchen oder die App öffnen.")};
    const MediaTexts denied{QStringLiteral("Keine Wiedergabe"), QStringLiteral("Automation in Einstellungen erlauben"),
        QString(), false,
        QStringLiteral("Automation wurde nicht erlaubt. Freigabe in den Systemeinstellungen prüfen.")};
    const auto shows = [](const char* id, const QString& app, bool playing) {
        return MediaTexts{QStringLiteral("Titel ") + QLatin1String(id), QStringLiteral("Band"), app, playing,
            app + (playing ? QStringLiteral(" · Wiedergabe") : QStringLiteral(" · Pausiert"))};
    };
    auto items = [](int n) {
        PlayerReply r = reading(true);
        r.items = r.items.mid(0, std::min<qsizetype>(n, 7));
        while (r.items.size() < n)
            r.items.append(PlayerItem{});
        return r;
    };

    const std::vector<ChoiceCase> cases = {
        {"nothing running", {}, std::nullopt, std::nullopt, waiting},
        {"spotify playing beats paused music", both, reading(true, 200, 30, "s"), reading(false, 200, 30, "m"),
            shows("s", kSpotify, true)},
        {"both playing: music", both, reading(true, 200, 30, "s"), reading(true, 200, 30, "m"),
            shows("m", kMusic, true)},
        {"both paused: spotify", both, reading(false, 200, 30, "s"), reading(false, 200, 30, "m"),
            shows("s", kSpotify, false)},
        {"stopped spotify, paused music", both, PlayerReply::list({}), reading(false, 200, 30, "m"),
            shows("m", kMusic, false)},
        {"denied spotify, music answers", both, PlayerReply::failure(-1743), reading(true, 200, 30, "m"),
            shows("m", kMusic, true)},
        {"denied spotify, music not running", spotifyOnly, PlayerReply::failure(-1743), std::nullopt, denied},
        {"timed-out spotify alone", spotifyOnly, PlayerReply::failure(-1712), std::nullopt, noAnswer},
        {"error without number", spotifyOnly, PlayerReply::failure(), std::nullopt, noAnswer},
        {"denial stays when a later player fails", both, PlayerReply::failure(-1743), PlayerReply::failure(-600),
            denied},
        {"a later denial counts", both, PlayerReply::failure(-1712), PlayerReply::failure(-1743), denied},
        {"six items", spotifyOnly, items(6), std::nullopt, waiting},
        {"eight items", spotifyOnly, items(8), std::nullopt, waiting},
        {"gone without answer", spotifyOnly, PlayerReply::none(), std::nullopt, waiting},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ModelFixture local;
        local.suite->setBool(QStringLiteral("mediaEnabled"), true);
        local.sim.players.setRunning(c.running);
        if (c.spotify)
            local.sim.players.setReply(kSpotify, Kind::poll, *c.spotify);
        if (c.music)
            local.sim.players.setReply(kMusic, Kind::poll, *c.music);
        auto model = local.make();
        ManualQueue& queue = *local.sim.queues.queue(QStringLiteral("Kestrum.media"));
        queue.runAll();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ((MediaTexts{model->mediaPlayback().song(), model->mediaPlayback().artist(),
                      model->mediaPlayback().app(), model->mediaPlayback().playing(), model->mediaPlayback().status()}),
            c.texts);
        EXPECT_EQ(model->mediaPlayback().media().has_value(), !c.texts.app.isEmpty());
        EXPECT_FALSE(model->mediaPlayback().busy());
        // A player that is not running is never asked.
        for (const PlayerRequest& r : local.sim.players.log())
            EXPECT_TRUE(c.running.contains(r.player == kSpotify ? kSpotifyId : kMusicId)) << r.player.toStdString();
    }
}

TEST(MediaPollReadTest, ItemsBecomeOneReading)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QString player;
        double duration;
        double position;
        double wantDuration;
        double wantPosition;
    };
    for (const Case& c : {
             Case{"spotify milliseconds", kSpotify, 215000, 12.5, 215, 12.5},
             Case{"music seconds", kMusic, 215, 12.5, 215, 12.5},
             Case{"beyond the end", kMusic, 100, 150, 100, 100},
             Case{"negative position", kMusic, 100, -4, 100, 0},
             Case{"no duration", kMusic, 0, 40, 0, 0},
             Case{"negative duration", kSpotify, -5000, 3, 0, 0},
             Case{"duration not a number", kSpotify, nan, 3, 0, 0},
             Case{"infinite duration", kMusic, inf, 3, 0, 0},
             Case{"position not a number", kMusic, 100, nan, 100, 0},
         }) {
        SCOPED_TRACE(c.name);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
        const auto s = MediaPoll::read(SimPlayers::reading(QStringLiteral("T"), QStringLiteral("A"), true, c.duration,
                                           c.position, QStringLiteral("x")),
            c.player, now);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->duration, c.wantDuration);
        EXPECT_EQ(s->position, c.wantPosition);
        EXPECT_EQ(s->app, c.player);
        EXPECT_EQ(s->receivedAt, now);
    }
    // Missing items take their defaults.
    QList<PlayerItem> empty(7);
    const auto blank = MediaPoll::read(PlayerReply::list(empty), kMusic, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->title, QStringLiteral("Unbekannter Titel"));
    EXPECT_EQ(blank->artist, QString());
    EXPECT_FALSE(blank->playing);
    EXPECT_EQ(blank->trackID, QString());
    EXPECT_EQ(blank->artworkURL, std::nullopt);
    EXPECT_EQ(blank->trackKey(), QStringLiteral("Music:"));
}

TEST_F(MediaModelTest, StoppedPlayerIsNeverAskedForMore)
{
    players().setReply(kMusic, Kind::poll, PlayerReply::list({}));
    auto model = make({kMusicId});
    EXPECT_EQ(model->mediaPlayback().media(), std::nullopt);
    model->mediaAction(QStringLiteral("playpause"));
    model->seek(10);
    settle();
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(fixture.sim.queues.queue(kArtworkQueueLabel)->pending(), 0u);
}

TEST_F(MediaModelTest, CommandsGoToTheCurrentPlayerAndRefresh)
{
    players().setReply(kSpotify, Kind::poll, reading(true));
    auto model = make({kSpotifyId});
    ASSERT_EQ(model->mediaPlayback().app(), kSpotify);

    for (const char* ignored : {"stop", "play", ""})
        model->mediaAction(QLatin1String(ignored));
    EXPECT_EQ(mediaQueue().pending(), 0u);

    model->mediaAction(QStringLiteral("next track"));
    settle();
    auto requests = log();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, Kind::command);
    EXPECT_EQ(requests[0].player, kSpotify);
    EXPECT_EQ(requests[0].command, PlayerCommand::nextTrack);
    EXPECT_EQ(requests[1].kind, Kind::poll);
    EXPECT_EQ(model->message(), QString());

    players().clearLog();
    players().setReply(kSpotify, Kind::command, PlayerReply::failure(-1743));
    model->mediaAction(QStringLiteral("playpause"));
    settle();
    EXPECT_EQ(model->message(), QStringLiteral("Musiksteuerung nicht möglich. Automation-Freigabe prüfen."));
    EXPECT_EQ(log().size(), 2u) << "the failed command is followed by a poll";

    model->mediaPlayback().setEnabled(false);
    players().clearLog();
    model->mediaAction(QStringLiteral("playpause"));
    settle();
    EXPECT_TRUE(log().empty());
}

TEST_F(MediaModelTest, SeekSendsTheClampedTargetInAnyLocale)
{
    players().setReply(kMusic, Kind::poll, reading(true, 200, 30, QStringLiteral("123")));
    auto model = make({kMusicId});
    ASSERT_TRUE(model->mediaPlayback().media());

    // The system locale writes a decimal comma; the target the player gets is clamped all the same.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "needs the de_DE.UTF-8 locale";
    const QLocale qtBefore;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double request;
        double target;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{83.5, 83.5}, Case{-5, 0}, Case{1e9, 200}, Case{nan, 0}, Case{12.3456, 12.3456}}) {
        SCOPED_TRACE(c.request);
        players().clearLog();
        const qint64 generation = model->mediaPlayback().generation();
        model->seek(c.request);
        EXPECT_EQ(model->mediaPlayback().generation(), generation + 1);
        EXPECT_EQ(model->mediaPlayback().position(), c.target);
        ASSERT_TRUE(model->mediaPlayback().media());
        EXPECT_EQ(model->mediaPlayback().media()->position, c.target);
        mediaQueue().runNext();
        const auto requests = log();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, Kind::seek);
        EXPECT_EQ(requests[0].trackID, QStringLiteral("123"));
        EXPECT_EQ(requests[0].target, c.target);
        settle();
    }
    std::setlocale(LC_ALL, before.c_str());
    QLocale::setDefault(qtBefore);
}

TEST_F(MediaModelTest, SeekGuardsChangeNothing)
{
    struct Case {
        const char* name;
        std::optional<PlayerReply> reply;
        bool enabled;
    };
    for (const Case& c :
        {Case{"no reading", std::nullopt, true}, Case{"no duration", reading(true, 0, 0, QStringLiteral("1")), true},
            Case{"no track id", reading(true, 100, 10, QString()), true},
            Case{"switched off", reading(true, 100, 10, QStringLiteral("1")), false}}) {
        SCOPED_TRACE(c.name);
        test::ModelFixture local;
        local.suite->setBool(QStringLiteral("mediaEnabled"), true);
        local.sim.players.setRunning({kMusicId});
        if (c.reply)
            local.sim.players.setReply(kMusic, Kind::poll, *c.reply);
        auto model = local.make();
        ManualQueue& queue = *local.sim.queues.queue(QStringLiteral("Kestrum.media"));
        queue.runAll();
        QCoreApplication::sendPostedEvents();
        if (!c.enabled)
            model->mediaPlayback().setEnabled(false);
        local.sim.players.clearLog();
        const qint64 generation = model->mediaPlayback().generation();
        const auto media = model->mediaPlayback().media();
        model->seek(50);
        queue.runAll();
        EXPECT_EQ(model->mediaPlayback().generation(), generation);
        EXPECT_EQ(model->mediaPlayback().media(), media);
        EXPECT_TRUE(local.sim.players.log().empty());
    }
}

TEST_F(MediaModelTest, SeekDuringAPollDropsThatReading)
{
    players().setReply(kMusic, Kind::poll, reading(true, 200, 30, QStringLiteral("123")));
    auto model = make({kMusicId});
    players().setReply(kMusic, Kind::poll, reading(true, 200, 100, QStringLiteral("123")));

    model->refreshMedia();
    ASSERT_TRUE(model->mediaPlayback().busy());
    model->seek(50);
    // The poll that was under way answers 100 s; it must not win over the seek.
    mediaQueue().runNext();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(model->mediaPlayback().busy());
    EXPECT_EQ(model->mediaPlayback().position(), 50);
    fixture.sim.clock.advance(2);
    model->tick();
    EXPECT_EQ(model->mediaPlayback().position(), 52) << "the position runs on from the target";

    // The seek itself, then the poll after it, which shows the player's answer.
    settle();
    ASSERT_TRUE(model->mediaPlayback().media());
    EXPECT_EQ(model->mediaPlayback().media()->position, 100);
    const auto requests = log();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].kind, Kind::seek);
    EXPECT_EQ(requests[2].kind, Kind::poll);
}

TEST_F(MediaModelTest, SwitchingOffDuringAPollKeepsTheOffTexts)
{
    players().setReply(kSpotify, Kind::poll, reading(true));
    auto model = make({kSpotifyId});
    model->refreshMedia();
    model->mediaPlayback().setEnabled(false);
    settle();
    EXPECT_FALSE(model->mediaPlayback().busy());
    EXPECT_EQ(model->mediaPlayback().media(), std::nullopt);
    EXPECT_EQ(model->mediaPlayback().status(), QStringLiteral("Musikverbindung ausgeschaltet."));
    EXPECT_EQ(model->mediaPlayback().song(), QStringLiteral("Noch keine Wiedergabe"));
    EXPECT_EQ(model->mediaPlayback().artist(), QStringLiteral("Apple Music & Spotify verbinden"));
    EXPECT_EQ(model->artwork().key(), QString());
    // Off: neither the heartbeat nor a refresh asks anyone.
    players().clearLog();
    for (int i = 0; i < 3; ++i)
        model->tick();
    model->refreshMedia();
    settle();
    EXPECT_TRUE(log().empty());
}

TEST_F(MediaModelTest, SwitchingOnAgainWhileOnStoresBumpsAndAsks)
{
    auto model = make({kSpotifyId});
    fixture.suite->remove(QStringLiteral("mediaEnabled"));
    const qint64 generation = model->mediaPlayback().generation();
    model->mediaPlayback().setEnabled(true);
    EXPECT_EQ(fixture.suite->object(QStringLiteral("mediaEnabled")), QVariant(true));
    EXPECT_EQ(model->mediaPlayback().generation(), generation + 1);
    EXPECT_TRUE(model->mediaPlayback().busy());
    // A second one while that poll is in flight is dropped.
    model->mediaPlayback().setEnabled(true);
    EXPECT_EQ(mediaQueue().pending(), 1u);
    settle();
    EXPECT_EQ(log().size(), 1u);
}

TEST_F(MediaModelTest, WithNoPlayerRunningThePollNeedsNoQueueAndStillAnswersLater)
{
    players().setReply(kSpotify, Kind::poll, reading(true));
    auto model = make({kSpotifyId});
    ASSERT_EQ(model->mediaPlayback().app(), kSpotify);
    players().setRunning({});

    model->refreshMedia();
    EXPECT_EQ(mediaQueue().pending(), 0u);
    EXPECT_TRUE(model->mediaPlayback().busy()) << "the outcome arrives on the main queue, as from the queue";
    EXPECT_EQ(model->mediaPlayback().app(), kSpotify);
    model->refreshMedia();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(model->mediaPlayback().busy());
    EXPECT_EQ(model->mediaPlayback().media(), std::nullopt);
    EXPECT_EQ(model->mediaPlayback().status(), QStringLiteral("Warte auf einen Titel in Music oder Spotify."));

    // Switched off before it arrives: the off texts stay.
    model->refreshMedia();
    model->mediaPlayback().setEnabled(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(model->mediaPlayback().busy());
    EXPECT_EQ(model->mediaPlayback().status(), QStringLiteral("Musikverbindung ausgeschaltet."));
    EXPECT_TRUE(log().empty());
}

TEST_F(MediaModelTest, HeartbeatPollsEveryThirdTick)
{
    // Spotify counts its duration in milliseconds.
    players().setReply(kSpotify, Kind::poll, reading(true, 200000, 30));
    auto model = make({kSpotifyId});
    const double start = model->mediaPlayback().position();
    for (int tick = 1; tick <= 6; ++tick) {
        fixture.sim.clock.advance(1);
        model->tick();
        EXPECT_EQ(model->mediaPlayback().position(), start + tick) << tick;
        EXPECT_EQ(mediaQueue().pending(), model->ticks() % 3 == 0 ? 1u : 0u) << tick;
        settle();
        players().setReply(kSpotify, Kind::poll, reading(true, 200000, 30 + tick + 1));
    }
    EXPECT_EQ(log().size(), 2u);
}

} // namespace
} // namespace kestrum
