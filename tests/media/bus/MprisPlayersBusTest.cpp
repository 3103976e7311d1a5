// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ArtworkStore.h"
#include "media/MediaPlayback.h"
#include "platform/linux/MprisPlayers.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace kestrum;

namespace {

const QString kSpotifyName = QStringLiteral("org.mpris.MediaPlayer2.spotify");
const QString kRhythmboxName = QStringLiteral("org.mpris.MediaPlayer2.rhythmbox");

bool onBus(const QString& name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

PlayerRequest request(PlayerRequest::Kind kind, const QString& player, const QString& trackID = {}, double target = 0)
{
    PlayerRequest r;
    r.kind = kind;
    r.player = player;
    r.trackID = trackID;
    r.target = target;
    return r;
}

class MprisPlayersBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_TRUE(QTest::qWaitFor([] { return !onBus(kSpotifyName) && !onBus(kRhythmboxName); }, 10000))
            << "a player is left from before";
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        for (auto& fake : fakes) {
            if (fake->state() != QProcess::NotRunning) {
                fake->terminate();
                fake->waitForFinished(10000);
            }
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return !onBus(kSpotifyName) && !onBus(kRhythmboxName); }, 10000));
    }

    QString logOf(const QString& name) const { return dir.filePath(name + QStringLiteral(".log")); }

    // Starts a stand-in player under org.mpris.MediaPlayer2.NAME and waits until the backend sees it.
    void start(const QString& name, const QStringList& options, const QString& id)
    {
        auto fake = std::make_unique<QProcess>();
        fake->setProcessChannelMode(QProcess::ForwardedChannels);
        fake->start(QStringLiteral(KESTRUM_FAKE_MPRIS),
            QStringList{QStringLiteral("--name"), name, QStringLiteral("--log"), logOf(name)} + options);
        ASSERT_TRUE(fake->waitForStarted(10000));
        QProcess* p = fake.get();
        fakes.push_back(std::move(fake));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return players->running().contains(id) || p->state() == QProcess::NotRunning; }, 10000));
        ASSERT_TRUE(players->running().contains(id)) << "the stand-in player did not come up";
    }
    void spotify(const QStringList& options) { start(QStringLiteral("spotify"), options, kSpotifyId); }
    void rhythmbox(const QStringList& options) { start(QStringLiteral("rhythmbox"), options, kMusicId); }

    // The calls a player got, one per line.
    QStringList calls(const QString& name) const
    {
        QFile f(logOf(name));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString writePng(const QString& file, QColor colour)
    {
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(file);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<MprisPlayers> players = std::make_unique<MprisPlayers>();
    std::vector<std::unique_ptr<QProcess>> fakes;
};

TEST_F(MprisPlayersBusTest, NothingRunningAnswersNothing)
{
    EXPECT_TRUE(players->running().isEmpty());
    for (const QString& player : {QStringLiteral("Spotify"), QStringLiteral("Music")})
        EXPECT_EQ(players->run(request(PlayerRequest::Kind::poll, player)).outcome, PlayerReply::Outcome::noResult);
}

TEST_F(MprisPlayersBusTest, PollReadsBothPlayersInTheirUnits)
{
    const QStringList paused{QStringLiteral("--status"), QStringLiteral("Paused"), QStringLiteral("--position"),
        QStringLiteral("12500000"), QStringLiteral("--length"), QStringLiteral("215000000"), QStringLiteral("--title"),
        QStringLiteral("Über \"uns\""), QStringLiteral("--artist"), QStringLiteral("Eins,Zwei")};
    spotify(paused + QStringList{QStringLiteral("--art"), QStringLiteral("https://covers.test/a.jpg")});
    rhythmbox(paused + QStringList{QStringLiteral("--art"), QStringLiteral("file:///tmp/cover.png")});
    EXPECT_EQ(players->running(), (QSet<QString>{kSpotifyId, kMusicId}));

    struct Case {
        QString player;
        double duration;
        std::optional<QString> art;
    };
    for (const Case& c : {Case{QStringLiteral("Spotify"), 215000, QStringLiteral("https://covers.test/a.jpg")},
             Case{QStringLiteral("Music"), 215, QString()}}) {
        SCOPED_TRACE(c.player.toStdString());
        const PlayerReply reply = players->run(request(PlayerRequest::Kind::poll, c.player));
        ASSERT_EQ(reply.outcome, PlayerReply::Outcome::result);
        ASSERT_EQ(reply.items.size(), 7);
        EXPECT_EQ(reply.items[0].text, QStringLiteral("Über \"uns\""));
        EXPECT_EQ(reply.items[1].text, QStringLiteral("Eins, Zwei"));
        EXPECT_EQ(reply.items[2].boolean, false);
        EXPECT_EQ(reply.items[3].number, c.duration);
        EXPECT_EQ(reply.items[4].number, 12.5);
        EXPECT_EQ(reply.items[5].text, QStringLiteral("/org/kestrum/track/1"));
        EXPECT_EQ(reply.items[6].text, c.art);
    }
    EXPECT_EQ(calls(QStringLiteral("spotify")), QStringList{QStringLiteral("GetAll org.mpris.MediaPlayer2.Player")});
}

TEST_F(MprisPlayersBusTest, LengthsOfEveryNumberType)
{
    // Players send the length as any integer type or as a double; an int32 holds only short tracks.
    for (const char* type : {"x", "t", "i", "d"}) {
        SCOPED_TRACE(type);
        rhythmbox({QStringLiteral("--length-type"), QLatin1String(type), QStringLiteral("--length"),
            QStringLiteral("95000000")});
        const PlayerReply reply = players->run(request(PlayerRequest::Kind::poll, QStringLiteral("Music")));
        ASSERT_EQ(reply.items.size(), 7);
        EXPECT_EQ(reply.items[3].number, 95.0);
        fakes.back()->terminate();
        fakes.back()->waitForFinished(10000);
        ASSERT_TRUE(QTest::qWaitFor([this] { return players->running().isEmpty(); }, 10000));
    }
}

TEST_F(MprisPlayersBusTest, StoppedAndTracklessPlayersGiveTheEmptyList)
{
    spotify({QStringLiteral("--status"), QStringLiteral("Stopped")});
    rhythmbox({QStringLiteral("--trackid"), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")});
    for (const QString& player : {QStringLiteral("Spotify"), QStringLiteral("Music")}) {
        const PlayerReply reply = players->run(request(PlayerRequest::Kind::poll, player));
        EXPECT_EQ(reply.outcome, PlayerReply::Outcome::result) << player.toStdString();
        EXPECT_TRUE(reply.items.isEmpty()) << player.toStdString();
    }
}

TEST_F(MprisPlayersBusTest, CommandsReachThePlayer)
{
    spotify({QStringLiteral("--status"), QStringLiteral("Paused")});
    for (PlayerCommand command : {PlayerCommand::playPause, PlayerCommand::nextTrack, PlayerCommand::previousTrack}) {
        PlayerRequest r = request(PlayerRequest::Kind::command, QStringLiteral("Spotify"));
        r.command = command;
        EXPECT_EQ(players->run(r).outcome, PlayerReply::Outcome::noResult);
    }
    EXPECT_EQ(calls(QStringLiteral("spotify")),
        (QStringList{QStringLiteral("PlayPause"), QStringLiteral("Next"), QStringLiteral("Previous")}));
    const PlayerReply reply = players->run(request(PlayerRequest::Kind::poll, QStringLiteral("Spotify")));
    ASSERT_EQ(reply.items.size(), 7);
    EXPECT_EQ(reply.items[2].boolean, true) << "play/pause started it";
}

TEST_F(MprisPlayersBusTest, SeekIsGuardedByTheTrack)
{
    const QStringList paused{QStringLiteral("--status"), QStringLiteral("Paused"), QStringLiteral("--position"),
        QStringLiteral("10000000"), QStringLiteral("--length"), QStringLiteral("200000000")};
    spotify(paused
        + QStringList{
            QStringLiteral("--string-ids"), QStringLiteral("--trackid"), QStringLiteral("spotify:track:abc")});
    rhythmbox(paused + QStringList{QStringLiteral("--trackid"), QStringLiteral("/org/kestrum/track/7")});

    struct Case {
        const char* name;
        QString player;
        QString trackID;
        double target;
        QString call; // empty: no call beyond the read
    };
    for (const Case& c : {
             Case{"object path", QStringLiteral("Music"), QStringLiteral("/org/kestrum/track/7"), 83.5,
                 QStringLiteral("SetPosition /org/kestrum/track/7 83500000")},
             Case{"milliseconds exact", QStringLiteral("Music"), QStringLiteral("/org/kestrum/track/7"), 0.0015,
                 QStringLiteral("SetPosition /org/kestrum/track/7 2000")},
             Case{"capped at the length", QStringLiteral("Music"), QStringLiteral("/org/kestrum/track/7"), 250,
                 QStringLiteral("SetPosition /org/kestrum/track/7 200000000")},
             Case{"another track", QStringLiteral("Music"), QStringLiteral("/org/kestrum/track/8"), 30, QString()},
             Case{"string id moves relatively", QStringLiteral("Spotify"), QStringLiteral("spotify:track:abc"), 30,
                 QStringLiteral("Seek 20000000")},
             Case{"stale string id", QStringLiteral("Spotify"), QStringLiteral("spotify:track:old"), 30, QString()},
         }) {
        SCOPED_TRACE(c.name);
        const QString name
            = c.player == QStringLiteral("Music") ? QStringLiteral("rhythmbox") : QStringLiteral("spotify");
        QFile::remove(logOf(name));
        const PlayerReply reply = players->run(request(PlayerRequest::Kind::seek, c.player, c.trackID, c.target));
        EXPECT_EQ(reply.outcome, PlayerReply::Outcome::noResult);
        QStringList want{QStringLiteral("GetAll org.mpris.MediaPlayer2.Player")};
        if (!c.call.isEmpty())
            want << c.call;
        EXPECT_EQ(calls(name), want);
        // Back to the start for the next case.
        if (c.call.startsWith(QStringLiteral("Seek")))
            players->run(request(PlayerRequest::Kind::seek, c.player, c.trackID, 10));
    }
}

// A length beyond what a signed 64-bit number holds (an unsigned 2^64 - 1) caps no seek below
// zero, and a target beyond any length still gives a position that fits.
TEST_F(MprisPlayersBusTest, SeeksStayInRangeWhateverTheLengthSays)
{
    rhythmbox({QStringLiteral("--status"), QStringLiteral("Paused"), QStringLiteral("--trackid"),
        QStringLiteral("/org/kestrum/track/7"), QStringLiteral("--length-type"), QStringLiteral("t"),
        QStringLiteral("--length"), QStringLiteral("-1")});
    const PlayerReply poll = players->run(request(PlayerRequest::Kind::poll, QStringLiteral("Music")));
    ASSERT_EQ(poll.items.size(), 7);
    EXPECT_GT(poll.items[3].number.value_or(0), 1e13) << "the length as the player says it";
    for (const auto& [target, call] : {std::pair{83.5, QStringLiteral("SetPosition /org/kestrum/track/7 83500000")},
             std::pair{1e300, QStringLiteral("SetPosition /org/kestrum/track/7 4000000000000000000")}}) {
        SCOPED_TRACE(target);
        QFile::remove(logOf(QStringLiteral("rhythmbox")));
        players->run(request(
            PlayerRequest::Kind::seek, QStringLiteral("Music"), poll.items[5].text.value_or(QString()), target));
        EXPECT_EQ(calls(QStringLiteral("rhythmbox")),
            (QStringList{QStringLiteral("GetAll org.mpris.MediaPlayer2.Player"), call}));
    }
}

TEST_F(MprisPlayersBusTest, TrackIdentityChangesWithTheSongWhereThePlayerKeepsOneId)
{
    // Some players give every song one id, or none, or reuse an id for another song; the identity
    // must still follow the song, and a seek or a cover request with it must still reach the
    // track the player calls by its own id.
    const QString constant = QStringLiteral("/org/mpris/MediaPlayer2/CurrentTrack");
    struct Case {
        const char* name;
        QStringList options;
        QString ownId; // empty: not an object path, so a seek moves relatively
    };
    for (const Case& c : {
             Case{"one id, the address tells",
                 {QStringLiteral("--trackid"), constant, QStringLiteral("--url"), QStringLiteral("file:///music/a.ogg"),
                     QStringLiteral("--track"),
                     constant + QStringLiteral("|Testlied|Testband|215000000||file:///music/b.ogg")},
                 constant},
             Case{"no id, the title tells",
                 {QStringLiteral("--string-ids"), QStringLiteral("--trackid"), QString(), QStringLiteral("--track"),
                     QStringLiteral("|Zweites Lied|Testband|215000000|")},
                 QString()},
             Case{"an id reused for another song",
                 {QStringLiteral("--trackid"), QStringLiteral("/org/kestrum/track/1"), QStringLiteral("--track"),
                     QStringLiteral("/org/kestrum/track/1|Anderes Lied|Andere|180000000|")},
                 QStringLiteral("/org/kestrum/track/1")},
         }) {
        SCOPED_TRACE(c.name);
        rhythmbox(QStringList{QStringLiteral("--status"), QStringLiteral("Paused"), QStringLiteral("--position"),
                      QStringLiteral("10000000")}
            + c.options);
        const auto identity = [this] {
            const PlayerReply reply = players->run(request(PlayerRequest::Kind::poll, QStringLiteral("Music")));
            return reply.items.size() == 7 ? reply.items[5].text.value_or(QString()) : QStringLiteral("(no reading)");
        };
        const QString first = identity();
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(identity(), first) << "the same song keeps its identity";
        PlayerRequest next = request(PlayerRequest::Kind::command, QStringLiteral("Music"));
        next.command = PlayerCommand::nextTrack;
        players->run(next);
        const QString second = identity();
        EXPECT_FALSE(second.isEmpty());
        EXPECT_NE(second, first) << "another song, another identity";
        EXPECT_EQ(identity(), second);

        QFile::remove(logOf(QStringLiteral("rhythmbox")));
        players->run(request(PlayerRequest::Kind::seek, QStringLiteral("Music"), first, 30));
        EXPECT_EQ(
            calls(QStringLiteral("rhythmbox")), QStringList{QStringLiteral("GetAll org.mpris.MediaPlayer2.Player")})
            << "a seek for the song before goes nowhere";
        players->run(request(PlayerRequest::Kind::seek, QStringLiteral("Music"), second, 30));
        const QString moved = calls(QStringLiteral("rhythmbox")).value(2);
        const QString want = c.ownId.isEmpty() ? QStringLiteral("Seek 30000000")
                                               : QStringLiteral("SetPosition ") + c.ownId + QStringLiteral(" 30000000");
        EXPECT_EQ(moved, want);

        fakes.back()->terminate();
        fakes.back()->waitForFinished(10000);
        ASSERT_TRUE(QTest::qWaitFor([this] { return players->running().isEmpty(); }, 10000));
    }
}

TEST_F(MprisPlayersBusTest, PlayerTextsAreCutAndOversizedAnswersRefused)
{
    // Any program may take a player's name. A long title is cut where it is read; an answer beyond
    // the message limit never reaches memory, and the next request works again.
    rhythmbox({QStringLiteral("--title-chars"), QStringLiteral("300000"), QStringLiteral("--artist"),
        QString(3000, QLatin1Char('a')) + QStringLiteral(",b")});
    PlayerReply reply = players->run(request(PlayerRequest::Kind::poll, QStringLiteral("Music")));
    ASSERT_EQ(reply.items.size(), 7);
    EXPECT_EQ(reply.items[0].text, QString(kPlayerTextLimit, QLatin1Char('x')));
    EXPECT_EQ(reply.items[1].text, QString(kPlayerTextLimit, QLatin1Char('a')));

    spotify({QStringLiteral("--title-chars"), QString::number(MprisPlayers::kMessageLimit + 1)});
    reply = players->run(request(PlayerRequest::Kind::poll, QStringLiteral("Spotify")));
    EXPECT_EQ(reply.outcome, PlayerReply::Outcome::error);
    EXPECT_TRUE(reply.items.isEmpty());
    reply = players->run(request(PlayerRequest::Kind::poll, QStringLiteral("Music")));
    ASSERT_EQ(reply.items.size(), 7) << "the other player still answers";
    EXPECT_EQ(reply.items[0].text->size(), kPlayerTextLimit);
}

TEST_F(MprisPlayersBusTest, ArtworkIsReadOnlyFromAPlainFileWithinTheLimit)
{
    const QString cover = writePng(QStringLiteral("cover.png"), Qt::blue);
    QFile big(dir.filePath(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(kPlayerArtworkLimit + 1));
    big.close();
    QFile edge(dir.filePath(QStringLiteral("edge.png")));
    ASSERT_TRUE(edge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(edge.resize(kPlayerArtworkLimit));
    edge.close();
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.png")));

    QFile f(cover);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray coverBytes = f.readAll();

    struct Case {
        const char* name;
        QString art;
        QString trackID;
        qsizetype size;
    };
    const QString track = QStringLiteral("/org/kestrum/track/1");
    for (const Case& c : {
             Case{"cover file", QUrl::fromLocalFile(cover).toString(), track, coverBytes.size()},
             Case{"another track", QUrl::fromLocalFile(cover).toString(), QStringLiteral("/org/kestrum/track/2"), 0},
             Case{"exactly the limit", QUrl::fromLocalFile(edge.fileName()).toString(), track, kPlayerArtworkLimit},
             Case{"one byte over", QUrl::fromLocalFile(big.fileName()).toString(), track, 0},
             Case{"a pipe", QUrl::fromLocalFile(fifo).toString(), track, 0},
             Case{"a device", QUrl::fromLocalFile(dir.filePath(QStringLiteral("zero.png"))).toString(), track, 0},
             Case{"a folder", QUrl::fromLocalFile(dir.path()).toString(), track, 0},
             Case{"web address", QStringLiteral("https://covers.test/a.png"), track, 0},
             Case{"data address", QStringLiteral("data:image/png;base64,iVBORw0KGgo="), track, 0},
             Case{"no address", QString(), track, 0},
         }) {
        SCOPED_TRACE(c.name);
        QStringList options;
        if (!c.art.isEmpty())
            options << QStringLiteral("--art") << c.art;
        rhythmbox(options);
        const PlayerReply reply
            = players->run(request(PlayerRequest::Kind::artwork, QStringLiteral("Music"), c.trackID));
        EXPECT_EQ(reply.outcome, PlayerReply::Outcome::result);
        EXPECT_EQ(reply.data.size(), c.size);
        if (c.size == coverBytes.size()) {
            EXPECT_EQ(reply.data, coverBytes);
        }
        fakes.back()->terminate();
        fakes.back()->waitForFinished(10000);
        ASSERT_TRUE(QTest::qWaitFor([this] { return players->running().isEmpty(); }, 10000));
    }
}

TEST_F(MprisPlayersBusTest, ErrorsAndSilenceMapToNumbers)
{
    struct Case {
        const char* name;
        QStringList options;
        PlayerReply::Outcome outcome;
        std::optional<int> number;
    };
    for (const Case& c : {
             Case{"refused",
                 {QStringLiteral("--error"), QStringLiteral("GetAll=org.freedesktop.DBus.Error.AccessDenied")},
                 PlayerReply::Outcome::error, -1743},
             Case{"not understood",
                 {QStringLiteral("--error"), QStringLiteral("GetAll=org.freedesktop.DBus.Error.UnknownMethod")},
                 PlayerReply::Outcome::error, -1708},
             Case{"own error", {QStringLiteral("--error"), QStringLiteral("GetAll=com.example.Player.Broken")},
                 PlayerReply::Outcome::error, std::nullopt},
             Case{"answers too late", {QStringLiteral("--sleep"), QStringLiteral("GetAll=3600")},
                 PlayerReply::Outcome::error, -1712},
             Case{"leaves mid-call", {QStringLiteral("--vanish"), QStringLiteral("GetAll")},
                 PlayerReply::Outcome::noResult, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        spotify(c.options);
        const PlayerReply reply = players->run(request(PlayerRequest::Kind::poll, QStringLiteral("Spotify")));
        EXPECT_EQ(reply.outcome, c.outcome);
        EXPECT_EQ(reply.errorNumber, c.number);
        fakes.back()->terminate();
        fakes.back()->waitForFinished(10000);
        ASSERT_TRUE(QTest::qWaitFor([this] { return players->running().isEmpty(); }, 10000));
    }
}

TEST_F(MprisPlayersBusTest, ModelShowsThePlayerAndItsCover)
{
    const QString cover = writePng(QStringLiteral("cover.png"), Qt::green);
    rhythmbox({QStringLiteral("--status"), QStringLiteral("Paused"), QStringLiteral("--title"), QStringLiteral("Lied"),
        QStringLiteral("--artist"), QStringLiteral("Band"), QStringLiteral("--art"),
        QUrl::fromLocalFile(cover).toString()});

    test::ModelFixture fixture;
    fixture.suite->setBool(QStringLiteral("mediaEnabled"), true);
    Model model(fixture.sim.platform().with<Players>(*players), fixture.suite, false, fixture.board);
    ManualQueue& media = *fixture.sim.queues.queue(QStringLiteral("Kestrum.media"));
    ManualQueue& artwork = *fixture.sim.queues.queue(kArtworkQueueLabel);
    media.runAll();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model.mediaPlayback().song(), QStringLiteral("Lied"));
    EXPECT_EQ(model.mediaPlayback().artist(), QStringLiteral("Band"));
    EXPECT_EQ(model.mediaPlayback().status(), QStringLiteral("Music · Pausiert"));
    artwork.runAll();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(model.artwork().hasImage());
    EXPECT_EQ(model.artwork().image().pixelColor(1, 1), QColor(Qt::green));

    model.mediaAction(QStringLiteral("playpause"));
    media.runAll();
    QCoreApplication::sendPostedEvents();
    media.runAll();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model.mediaPlayback().status(), QStringLiteral("Music · Wiedergabe"));
    EXPECT_TRUE(calls(QStringLiteral("rhythmbox")).contains(QStringLiteral("PlayPause")));
}

} // namespace
