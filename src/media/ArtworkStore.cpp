#include "media/ArtworkStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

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

QImage ArtworkStore::decode(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kDownloadLimit)
        return {};
    return QImage::fromData(bytes);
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
    if (const QImage* cached = m_cache.object(key)) {
        setImage(*cached);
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
        m_queue->async([self, request, key, &players] {
            const PlayerReply reply = players.run(request);
            QImage image;
            if (reply.outcome == PlayerReply::Outcome::result)
                image = decode(reply.data);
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
        self->m_queue->async([self, body = response.body, identity] {
            const QImage image = decode(body);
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
        m_cache.insert(identity, new QImage(image));
}

} // namespace kestrum
