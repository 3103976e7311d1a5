// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ArtworkStore.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/ManualQueue.h"
#include "platform/sim/SimHttp.h"
#include "platform/sim/SimPlayers.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

QByteArray png(QColor colour = Qt::red, int side = 4)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG padded with trailing bytes to exactly `size` bytes; it still decodes.
QByteArray pngOfSize(qint64 size)
{
    QByteArray bytes = png();
    bytes.append(QByteArray(qsizetype(size - bytes.size()), '\0'));
    return bytes;
}

// A GIF whose header gives 35615 x 1 (what the first frame reaches), while its logical screen, the
// canvas it decodes to, is 5140 x 5632.
const QByteArray kLyingGif = QByteArray(
    "GIF89a\x14\x14\x00\x16\x00\x00\x01,\x1f\x8b\x01\x00\x00\x00\x00\x00\x00\x00\xff\x01-\x00\x00", 29);

MediaSnapshot spotify(
    const QString& id, const std::optional<QString>& url = QStringLiteral("https://covers.test/a.jpg"))
{
    MediaSnapshot s;
    s.title = QStringLiteral("T");
    s.app = QStringLiteral("Spotify");
    s.trackID = id;
    s.duration = 100;
    s.artworkURL = url;
    return s;
}

MediaSnapshot music(const QString& id)
{
    MediaSnapshot s = spotify(id, QString());
    s.app = QStringLiteral("Music");
    return s;
}

HttpResponse ok(const QByteArray& body)
{
    HttpResponse r;
    r.status = 200;
    r.body = body;
    return r;
}

class ArtworkStoreTest : public ::testing::Test {
protected:
    ManualQueue& queue() { return *queues.queue(kArtworkQueueLabel); }
    // Runs the artwork queue and the main-queue posts.
    void settle()
    {
        do {
            queue().runAll();
            QCoreApplication::sendPostedEvents();
        } while (queue().pending() > 0);
    }

    ManualQueueFactory queues;
    SimPlayers players;
    SimHttp http;
    FakeClock clock;
    ArtworkStore store{queues, players, http, clock};
};

TEST_F(ArtworkStoreTest, StartsWithoutImageAndIdle)
{
    EXPECT_FALSE(store.hasImage());
    EXPECT_EQ(store.key(), QString());
    EXPECT_EQ(queue().pending(), 0u);
    EXPECT_TRUE(http.requests.empty());
}

TEST_F(ArtworkStoreTest, SpotifyCoverIsDownloadedOnceAndShown)
{
    QSignalSpy published(&store, &ArtworkStore::imageChanged);
    store.update(spotify(QStringLiteral("a")));
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, QUrl(QStringLiteral("https://covers.test/a.jpg")));
    EXPECT_EQ(http.requests[0].timeoutMs, 12000);
    EXPECT_EQ(http.requests[0].maxBodyBytes, 10'000'000);
    EXPECT_EQ(store.key(), QStringLiteral("Spotify:a"));
    // Polls of the same track while it loads start nothing.
    store.update(spotify(QStringLiteral("a")));
    EXPECT_EQ(http.requests.size(), 1u);

    http.respond(ok(png()));
    settle();
    ASSERT_TRUE(store.hasImage());
    EXPECT_EQ(store.image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_GE(published.count(), 2);
    store.update(spotify(QStringLiteral("a")));
    EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(ArtworkStoreTest, FailedDownloadRetriesAfterAMinute)
{
    struct Case {
        const char* name;
        HttpResponse response;
    };
    HttpResponse notFound;
    notFound.status = 404;
    notFound.body = png();
    HttpResponse noResponse;
    HttpResponse tooLarge;
    tooLarge.status = 200;
    tooLarge.bodyTooLarge = true;
    for (const Case& c : {Case{"404", notFound}, Case{"no response", noResponse}, Case{"cut off", tooLarge},
             Case{"not an image", ok(QByteArray("<html>"))}, Case{"empty body", ok({})},
             Case{"beyond the decoding bound", ok(kLyingGif)}}) {
        SCOPED_TRACE(c.name);
        ManualQueueFactory q;
        SimHttp h;
        FakeClock t;
        ArtworkStore s(q, players, h, t);
        s.update(spotify(QStringLiteral("a")));
        ASSERT_EQ(h.requests.size(), 1u);
        h.respond(c.response);
        q.runAll();
        QCoreApplication::sendPostedEvents();
        q.runAll();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(s.hasImage());
        t.advance(59.9);
        s.update(spotify(QStringLiteral("a")));
        EXPECT_EQ(h.requests.size(), 1u) << "within the minute";
        t.advance(0.1);
        s.update(spotify(QStringLiteral("a")));
        EXPECT_EQ(h.requests.size(), 2u) << "the first poll after the minute";
    }
}

TEST_F(ArtworkStoreTest, OnlyHttpsAddressesAreFetched)
{
    for (const std::optional<QString>& url : {std::optional<QString>(QStringLiteral("http://covers.test/a.jpg")),
             std::optional<QString>(QStringLiteral("file:///etc/passwd")),
             std::optional<QString>(QStringLiteral("data:image/png;base64,iVBORw0KGgo=")),
             std::optional<QString>(QStringLiteral("ftp://covers.test/a.jpg")),
             std::optional<QString>(QStringLiteral("https://")), std::optional<QString>(QString()),
             std::optional<QString>()}) {
        SCOPED_TRACE(url.value_or(QStringLiteral("<none>")).toStdString());
        ManualQueueFactory q;
        SimHttp h;
        FakeClock t;
        ArtworkStore s(q, players, h, t);
        s.update(spotify(QStringLiteral("a"), url));
        EXPECT_TRUE(h.requests.empty());
        EXPECT_EQ(q.queue(kArtworkQueueLabel)->pending(), 0u);
        EXPECT_FALSE(s.hasImage());
        // Settled at once, and not tried again within the minute.
        s.update(spotify(QStringLiteral("a"), QStringLiteral("https://covers.test/a.jpg")));
        EXPECT_TRUE(h.requests.empty());
        t.advance(60);
        s.update(spotify(QStringLiteral("a"), QStringLiteral("https://covers.test/a.jpg")));
        EXPECT_EQ(h.requests.size(), 1u);
    }
    EXPECT_TRUE(players.log().empty());
}

TEST_F(ArtworkStoreTest, SizeEdge)
{
    struct Case {
        qint64 size;
        bool shown;
    };
    for (const Case& c : {Case{10'000'000, true}, Case{10'000'001, false}}) {
        SCOPED_TRACE(c.size);
        {
            ManualQueueFactory q;
            SimHttp h;
            FakeClock t;
            ArtworkStore s(q, players, h, t);
            s.update(spotify(QStringLiteral("a")));
            h.respond(ok(pngOfSize(c.size)));
            q.runAll();
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(s.hasImage(), c.shown) << "download";
        }
        {
            ManualQueueFactory q;
            SimPlayers p;
            SimHttp h;
            FakeClock t;
            p.setReply(QStringLiteral("Music"), PlayerRequest::Kind::artwork, PlayerReply::bytes(pngOfSize(c.size)));
            ArtworkStore s(q, p, h, t);
            s.update(music(QStringLiteral("m")));
            q.runAll();
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(s.hasImage(), c.shown) << "player";
        }
    }
}

QByteArray encoded(const QImage& image, const char* format = "PNG", bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// The same lie about a canvas of 2100 x 2100, which fits the decoding bound.
QByteArray lyingGifOf2100()
{
    QByteArray gif = kLyingGif;
    gif.replace(6, 4, QByteArray("\x34\x08\x34\x08", 4));
    return gif;
}

// A picture of one bit per pixel in two colours: red, with a blue band down the middle third.
QImage banded(int side)
{
    QImage image(side, side, QImage::Format_Mono);
    image.setColorTable({qRgb(220, 30, 30), qRgb(30, 30, 220)});
    image.fill(0);
    for (int y = 0; y < side; ++y)
        for (int x = side / 3; x < 2 * side / 3; ++x)
            image.setPixel(x, y, 1);
    return image;
}

// A JPEG whose frame header claims `side` x `side`; what follows is a small picture's data.
QByteArray jpegClaiming(int side, bool progressive)
{
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes = encoded(small, "JPEG", progressive);
    for (qsizetype i = 2; i + 9 < bytes.size();) {
        const uchar marker = uchar(bytes[i + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            bytes[i + 5] = char(side >> 8);
            bytes[i + 6] = char(side & 0xff);
            bytes[i + 7] = char(side >> 8);
            bytes[i + 8] = char(side & 0xff);
            return bytes;
        }
        i += 2 + ((uchar(bytes[i + 2]) << 8) | uchar(bytes[i + 3]));
    }
    return {};
}

TEST(ArtworkDecodeTest, CoversAreKeptAtTheViewsSizeAndCutToTheMiddle)
{
    QImage wide(600, 300, QImage::Format_RGB32);
    wide.fill(Qt::black);
    // White across the middle: what a square cut from the middle keeps.
    for (int y = 0; y < 300; ++y)
        for (int x = 240; x < 360; ++x)
            wide.setPixelColor(x, y, Qt::white);
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::green);
    struct Case {
        const char* name;
        QByteArray bytes;
        int edge;
        QSize size; // empty: refused
    };
    for (const Case& c : {
             Case{"scaled and cut to a square", encoded(wide), 80, QSize(80, 80)},
             Case{"JPEG, at a denser screen", encoded(wide, "JPEG"), 120, QSize(120, 120)},
             Case{"smaller than the view", encoded(small), 80, QSize(10, 10)},
             Case{"a colour map of one bit", encoded(wide.convertToFormat(QImage::Format_Mono)), 80, QSize(80, 80)},
             Case{"a colour map of one colour", encoded([] {
                      QImage plain(300, 300, QImage::Format_Mono);
                      plain.setColorTable({qRgb(230, 60, 40), qRgb(230, 60, 40)});
                      plain.fill(0);
                      return plain;
                  }()),
                 80, QSize(80, 80)},
             Case{"no picture", QByteArrayLiteral("not an image"), 80, QSize()},
         }) {
        SCOPED_TRACE(c.name);
        const QImage image = ArtworkStore::decode(c.bytes, c.edge);
        EXPECT_EQ(image.isNull(), c.size.isEmpty());
        if (!c.size.isEmpty()) {
            EXPECT_EQ(image.size(), c.size);
        }
        if (c.size.width() >= 80 && QByteArray(c.name) == "a colour map of one colour") {
            EXPECT_EQ(image.pixelColor(40, 40), QColor(230, 60, 40)) << "the colour is kept";
        } else if (c.size.width() >= 80) {
            EXPECT_GT(qGray(image.pixel(c.size.width() / 2, 40)), 200) << "the middle is kept";
            EXPECT_LT(qGray(image.pixel(2, 2)), 50) << "the sides are cut";
        }
    }
}

// Big pictures decode within the bound whatever their headers say, at every screen scale: scaled
// while decoding where the format can, else whole within Qt's allocation limit and scaled from the
// size they decoded to; what does not fit the bound is refused.
TEST(ArtworkDecodeTest, BigPicturesDecodeWithinTheBoundWhateverTheirHeadersSay)
{
    const qint64 bound = qint64(ArtworkStore::kDecodeLimitMB) << 20;
    // Each of these would pass the bound in true colour at full size.
    ASSERT_GT(qint64(5000) * 5000 * 4, bound);
    ASSERT_GT(qint64(5140) * 5632 * 4, bound);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool shown;
        // Red at the sides and blue in the middle, as banded() paints them.
        bool banded;
    };
    const Case cases[] = {
        {"a 5000 x 5000 JPEG, decoded scaled", encoded(banded(5000), "JPEG"), true, true},
        // Decoded only whole, and counted as true colour by Qt's limit.
        {"a 5000 x 5000 PNG of one bit per pixel", encoded(banded(5000)), false, false},
        {"a progressive 3000 x 3000 JPEG", encoded(banded(3000), "JPEG", true), true, true},
        {"a GIF whose canvas is larger than its header", lyingGifOf2100(), true, false},
        {"a GIF whose canvas passes the bound", kLyingGif, false, false},
        // libjpeg would gather 1.2 GB of a progressive picture of this size before the first row.
        {"a progressive JPEG claiming 20000 x 20000", jpegClaiming(20000, true), false, false},
        {"a streaming JPEG claiming 20000 x 20000, decoded scaled", jpegClaiming(20000, false), true, false},
    };
    for (const Case& c : cases) {
        for (const double scale : {1.0, 2.0, 3.0, 4.0}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(int(scale)));
            const int edge = int(std::ceil(ArtworkStore::kLargestView * scale));
            const QImage image = ArtworkStore::decode(c.bytes, edge);
            EXPECT_EQ(QImageReader::allocationLimit(), ArtworkStore::kDecodeLimitMB);
            EXPECT_EQ(!image.isNull(), c.shown);
            if (image.isNull() || !c.shown)
                continue;
            EXPECT_EQ(image.size(), QSize(edge, edge));
            if (c.banded) {
                EXPECT_GT(qBlue(image.pixel(edge / 2, edge / 2)), 150) << "the middle";
                EXPECT_LT(qRed(image.pixel(edge / 2, edge / 2)), 100) << "the middle";
                EXPECT_GT(qRed(image.pixel(1, edge / 2)), 150) << "the side";
                EXPECT_LT(qBlue(image.pixel(1, edge / 2)), 100) << "the side";
            }
        }
    }
}

TEST_F(ArtworkStoreTest, CacheIsBoundedByCountAndByMemory)
{
    // Each track's cover loads once; a track whose cover left the cache loads again.
    const auto load = [this](const QString& id) {
        const std::size_t before = http.requests.size();
        store.update(spotify(id));
        if (http.requests.size() > before) {
            http.respond(ok(encoded([] {
                QImage big(800, 800, QImage::Format_RGB32);
                big.fill(Qt::red);
                return big;
            }())));
            settle();
        }
        EXPECT_TRUE(store.hasImage()) << id.toStdString();
        return http.requests.size() > before;
    };
    struct Case {
        const char* name;
        double scale;
        int kept; // covers that stay in the cache
    };
    for (const Case& c : {Case{"count", 1.0, ArtworkStore::kCacheSize},
             Case{"memory", 8.0, int(ArtworkStore::kCacheBytes / (320 * 320 * 4))}}) {
        SCOPED_TRACE(c.name);
        store.setDisplayScale(c.scale);
        const QString prefix = QString::fromLatin1(c.name);
        for (int i = 0; i <= c.kept; ++i)
            ASSERT_TRUE(load(prefix + QString::number(i)));
        EXPECT_EQ(store.image().width(), store.coverEdge());
        EXPECT_TRUE(load(prefix + QStringLiteral("0"))) << "the oldest cover was let go";
        EXPECT_FALSE(load(prefix + QString::number(c.kept))) << "the newest cover is still kept";
    }
}

TEST_F(ArtworkStoreTest, MusicCoverComesFromThePlayer)
{
    players.setReply(QStringLiteral("Music"), PlayerRequest::Kind::artwork, PlayerReply::bytes(png(Qt::blue)));
    store.update(music(QStringLiteral("123")));
    EXPECT_EQ(queue().pending(), 1u);
    store.update(music(QStringLiteral("123")));
    EXPECT_EQ(queue().pending(), 1u) << "busy";
    settle();
    const auto requests = players.log();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, PlayerRequest::Kind::artwork);
    EXPECT_EQ(requests[0].player, QStringLiteral("Music"));
    EXPECT_EQ(requests[0].trackID, QStringLiteral("123"));
    ASSERT_TRUE(store.hasImage());
    EXPECT_EQ(store.image().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(http.requests.empty());

    // No cover (the empty text), an error and no result all leave the placeholder.
    for (const PlayerReply& reply : {PlayerReply::bytes({}), PlayerReply::failure(-1712), PlayerReply::none()}) {
        players.setReply(QStringLiteral("Music"), PlayerRequest::Kind::artwork, reply);
        store.update(music(QStringLiteral("other")));
        settle();
        EXPECT_FALSE(store.hasImage());
        store.update(std::nullopt);
    }
}

TEST_F(ArtworkStoreTest, CachedCoverComesBackWithoutALoad)
{
    store.update(spotify(QStringLiteral("a")));
    http.respond(ok(png(Qt::green)));
    settle();
    ASSERT_TRUE(store.hasImage());
    store.update(spotify(QStringLiteral("b")));
    EXPECT_FALSE(store.hasImage());
    ASSERT_EQ(http.requests.size(), 2u);
    store.update(spotify(QStringLiteral("a")));
    EXPECT_TRUE(*http.pending.back().cancelled);
    ASSERT_TRUE(store.hasImage());
    EXPECT_EQ(store.image().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(http.requests.size(), 2u);
    EXPECT_TRUE(players.log().empty());
}

TEST_F(ArtworkStoreTest, KeyChangeCancelsAndDropsLateResults)
{
    // Spotify to Music while the download runs: cancelled, and the Music load starts at once.
    players.setReply(QStringLiteral("Music"), PlayerRequest::Kind::artwork, PlayerReply::bytes(png(Qt::blue)));
    store.update(spotify(QStringLiteral("a")));
    store.update(music(QStringLiteral("m")));
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_TRUE(*http.pending.front().cancelled);
    EXPECT_EQ(queue().pending(), 1u);
    EXPECT_EQ(store.key(), QStringLiteral("Music:m"));

    // The Music result arrives after the track went away: dropped.
    store.update(std::nullopt);
    EXPECT_EQ(store.key(), QString());
    settle();
    EXPECT_FALSE(store.hasImage());

    // A late Spotify result whose decoding was already under way when the track changed.
    store.update(spotify(QStringLiteral("b")));
    ASSERT_EQ(http.requests.size(), 2u);
    // The newest request; the cancelled one before it never answers.
    http.respond(ok(png()), http.pending.size() - 1);
    store.update(spotify(QStringLiteral("c")));
    settle();
    EXPECT_FALSE(store.hasImage());
    EXPECT_EQ(store.key(), QStringLiteral("Spotify:c"));
    // The newer track's load is untouched by the dropped result: still busy, nothing new starts.
    store.update(spotify(QStringLiteral("c")));
    EXPECT_EQ(http.requests.size(), 3u);
    http.respond(ok(png(Qt::yellow)), http.pending.size() - 1);
    settle();
    EXPECT_EQ(store.image().pixelColor(0, 0), QColor(Qt::yellow));
}

TEST_F(ArtworkStoreTest, NoneClearsOnceAndOtherPlayersGetNothing)
{
    QSignalSpy published(&store, &ArtworkStore::imageChanged);
    store.update(std::nullopt);
    EXPECT_EQ(published.count(), 0) << "an unchanged empty key changes nothing";
    MediaSnapshot other = spotify(QStringLiteral("x"));
    other.app = QStringLiteral("Radio");
    store.update(other);
    EXPECT_TRUE(http.requests.empty());
    EXPECT_EQ(queue().pending(), 0u);
    EXPECT_FALSE(store.hasImage());
}

} // namespace
} // namespace kestrum
