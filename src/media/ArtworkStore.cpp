// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ArtworkStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kestrum {

ArtworkStore::ArtworkStore(QueueFactory& queues, Players& players, Http& http, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_queue(queues.make(kArtworkQueueLabel))
    , m_players(players)
    , m_http(http)
    , m_clock(clock)
{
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
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header tells the size; a picture too large to hold is refused before any pixel.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    // The views fill a square: the short side becomes the edge, the long side is cut.
    const QSize filled = size.scaled(edge, edge, Qt::KeepAspectRatioByExpanding);
    // JPEG decodes straight to a smaller size; Qt's scaled PNG reading loses colour-mapped
    // pictures, so PNG and the rest decode whole (within the pixel limit) and are scaled after.
    if (filled.width() < size.width() && reader.format() == "jpeg")
        reader.setScaledSize(filled);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Scaling a colour-mapped picture in place loses its colours: true colour first.
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.width() > filled.width() || image.height() > filled.height())
        image = image.scaled(filled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int w = std::min(image.width(), edge);
    const int h = std::min(image.height(), edge);
    if (w < image.width() || h < image.height())
        image = image.copy((image.width() - w) / 2, (image.height() - h) / 2, w, h);
    return image;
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
