// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ArtworkStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <mutex>

#include <jpeglib.h>

namespace kestrum {

namespace {

constexpr qint64 kDecodeLimitBytes = qint64(ArtworkStore::kDecodeLimitMB) << 20;

// Qt's limit holds for every image reader of the process. Covers are the only pictures from
// outside that Kestrum decodes, so their bound is the process's.
void limitDecoderAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(ArtworkStore::kDecodeLimitMB); });
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The bytes libjpeg holds for a picture it must gather whole before the first row comes out: a
// progressive one, or one whose first scan lacks components. This memory is libjpeg's own, beyond
// Qt's allocation limit, and follows the full size even when decoding scaled. Zero for a picture
// that streams, and for bytes libjpeg cannot read a header from (the decoder refuses them too).
qint64 jpegWholePictureBytes(const QByteArray& bytes)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
    };
    error.manager.output_message = [](j_common_ptr) {};
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(
        &info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    qint64 total = 0;
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK
        && (info.progressive_mode || info.comps_in_scan < info.num_components)) {
        for (int i = 0; i < info.num_components; ++i)
            total += qint64(info.comp_info[i].width_in_blocks) * info.comp_info[i].height_in_blocks
                * qint64(sizeof(JBLOCK));
    }
    jpeg_destroy_decompress(&info);
    return total;
}

// libpng allocates the length a chunk's header declares, up to 2 GB, before it reads the chunk.
// A PNG one of whose chunks claims more bytes than follow is broken and refused before that.
bool pngChunksFit(const QByteArray& bytes)
{
    constexpr qsizetype kSignature = 8;
    constexpr qsizetype kHeader = 8; // length and type; the checksum follows the data
    qsizetype at = kSignature;
    while (at + kHeader <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > quint64(bytes.size() - at - kHeader))
            return false;
        if (QByteArrayView(bytes).sliced(at + 4, 4) == "IEND")
            return true;
        at += kHeader + qsizetype(length) + 4;
    }
    return true;
}

QImage::Format trueColour(const QImage& image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// A decoded picture as the views show it: scaled so the short side is at most `edge`, the long
// side cut in the middle. Every size here is the decoded picture's, whatever its header said.
QImage cover(QImage image, int edge)
{
    // True colour first: scaling a colour map in place loses its colours.
    image.convertTo(trueColour(image));
    const QSize filled = image.size().scaled(edge, edge, Qt::KeepAspectRatioByExpanding);
    if (image.width() > filled.width() || image.height() > filled.height())
        image = image.scaled(filled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int w = std::min(image.width(), edge);
    const int h = std::min(image.height(), edge);
    if (w < image.width() || h < image.height())
        image = image.copy((image.width() - w) / 2, (image.height() - h) / 2, w, h);
    return image;
}

} // namespace

ArtworkStore::ArtworkStore(QueueFactory& queues, Players& players, Http& http, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_queue(queues.make(kArtworkQueueLabel))
    , m_players(players)
    , m_http(http)
    , m_clock(clock)
{
    // Before any decoding on the artwork queue, so the limit is set on this thread.
    limitDecoderAllocations();
}

ArtworkStore::~ArtworkStore()
{
    if (m_request)
        m_request->cancel();
}

QImage ArtworkStore::decode(const QByteArray& bytes, int edge)
{
    if (bytes.isEmpty() || bytes.size() > kDownloadLimit || edge < 1)
        return {};
    limitDecoderAllocations();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if ((format == "jpeg" && jpegWholePictureBytes(bytes) > kDecodeLimitBytes)
        || (format == "png" && !pngChunksFit(bytes)))
        return {};
    // Decoding straight to a smaller size never holds the whole picture. Qt widens a colour map or
    // grey levels to true colour at full size before it scales them, so those decode whole (within
    // the allocation limit) and are made small below. The header only aims this: it may lie.
    const QSize header = reader.size();
    if (header.isValid() && !header.isEmpty() && reader.supportsOption(QImageIOHandler::ScaledSize)
        && (format == "jpeg" || QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() >= 32)) {
        const QSize filled = header.scaled(edge, edge, Qt::KeepAspectRatioByExpanding);
        if (filled.width() <= header.width() && filled.height() <= header.height() && filled != header)
            reader.setScaledSize(filled);
    }
    QImage image = reader.read();
    // Qt counts a picture as at least true colour against its limit; a decoder that allocates past
    // the limit on its own still gets no copy made of what it decoded.
    if (image.isNull()
        || qint64(image.width()) * image.height() * std::max(image.depth(), 32) / 8 > kDecodeLimitBytes)
        return {};
    return cover(std::move(image), edge);
}

void ArtworkStore::setDisplayScale(double scale)
{
    const double ratio = std::isfinite(scale) ? std::clamp(scale, 1.0, 8.0) : 1.0;
    m_edge = int(std::ceil(kLargestView * ratio));
}

const QImage* ArtworkStore::cached(const QString& key)
{
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        if (m_cache[i].first == key) {
            m_cache.move(i, m_cache.size() - 1);
            return &m_cache.last().second;
        }
    }
    return nullptr;
}

void ArtworkStore::remember(const QString& key, const QImage& image)
{
    if (image.sizeInBytes() > kCacheBytes)
        return;
    for (qsizetype i = 0; i < m_cache.size(); ++i)
        if (m_cache[i].first == key)
            m_cache.removeAt(i--);
    m_cache.append({key, image});
    qint64 bytes = 0;
    for (const auto& [k, cover] : m_cache)
        bytes += cover.sizeInBytes();
    while (m_cache.size() > kCacheSize || bytes > kCacheBytes) {
        bytes -= m_cache.constFirst().second.sizeInBytes();
        m_cache.removeFirst();
    }
}

void ArtworkStore::setImage(const QImage& image)
{
    m_image = image;
    Q_EMIT imageChanged();
}

void ArtworkStore::update(const std::optional<MediaSnapshot>& snapshot)
{
    const QString key = snapshot ? snapshot->trackKey() : QString();
    if (key != m_key) {
        if (m_request)
            m_request->cancel();
        m_request.reset();
        m_key = key;
        setImage({});
        m_busy = false;
        m_retryAfter.reset();
    }
    if (!snapshot || hasImage() || m_busy)
        return;
    const QDateTime now = m_clock.now();
    if (m_retryAfter && now < *m_retryAfter)
        return;
    if (const QImage* cover = cached(key)) {
        setImage(*cover);
        return;
    }
    m_busy = true;
    m_retryAfter = now.addSecs(kRetrySeconds);

    if (snapshot->app == kSpotifyPlayerName && snapshot->artworkURL) {
        const QUrl url(*snapshot->artworkURL, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty()) {
            download(url, key);
            return;
        }
    }
    if (snapshot->app == kMusicPlayerName) {
        PlayerRequest request;
        request.kind = PlayerRequest::Kind::artwork;
        request.player = kMusicPlayerName;
        request.trackID = snapshot->trackID;
        QPointer<ArtworkStore> self(this);
        Players& players = m_players;
        m_queue->async([self, request, key, &players, edge = m_edge] {
            const PlayerReply reply = players.run(request);
            QImage image;
            if (reply.outcome == PlayerReply::Outcome::result)
                image = decode(reply.data, edge);
            onMainThread([self, image, key] {
                if (self)
                    self->finish(image, key);
            });
        });
        return;
    }
    finish({}, key);
}

void ArtworkStore::download(const QUrl& url, const QString& identity)
{
    HttpRequest request;
    request.url = url;
    request.timeoutMs = kDownloadTimeoutMs;
    request.maxBodyBytes = kDownloadLimit;
    QPointer<ArtworkStore> self(this);
    m_request = m_http.send(request, [self, identity](const HttpResponse& response) {
        if (!self)
            return;
        const bool usable = response.status && *response.status >= 200 && *response.status <= 299
            && !response.bodyTooLarge && !response.body.isEmpty() && response.body.size() <= kDownloadLimit;
        if (!usable) {
            self->finish({}, identity);
            return;
        }
        // Decoding a large picture would stall the panel; the artwork queue does it.
        self->m_queue->async([self, body = response.body, identity, edge = self->m_edge] {
            const QImage image = decode(body, edge);
            onMainThread([self, image, identity] {
                if (self)
                    self->finish(image, identity);
            });
        });
    });
}

void ArtworkStore::finish(const QImage& image, const QString& identity)
{
    if (identity != m_key)
        return;
    m_busy = false;
    m_request.reset();
    setImage(image);
    if (!image.isNull())
        remember(identity, image);
}

} // namespace kestrum
