// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSnapshot.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Players.h"
#include "platform/SerialQueue.h"

#include <QList>
#include <QImage>
#include <QObject>

#include <memory>
#include <optional>

namespace kestrum {

inline const QString kArtworkQueueLabel = QStringLiteral("Kestrum.artwork");

// The cover image of the track the player connection shows; a null image means there is none.
// Loads each track's cover at most once a minute (Spotify's over HTTPS from the address the player
// gives, Music's from the player) and keeps the last covers in memory. Main thread only.
class ArtworkStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    static constexpr int kCacheSize = 24;
    // The cached covers together, in bytes of pixels.
    static constexpr qint64 kCacheBytes = 4 * 1024 * 1024;
    static constexpr int kRetrySeconds = 60;
    static constexpr int kDownloadTimeoutMs = 12000;
    static constexpr qint64 kDownloadLimit = 10'000'000;
    // Memory one picture may take while a cover is decoded, in MiB, whatever its header claims:
    // Qt's allocation limit for what the decoder allocates, and the bound of each copy made from it.
    static constexpr int kDecodeLimitMB = 64;
    // Edge of the largest view of a cover, in points: the music card's.
    static constexpr double kLargestView = 40.0;

    // Starts with no image; the queue is made but nothing is put on it.
    ArtworkStore(QueueFactory& queues, Players& players, Http& http, const Clock& clock, QObject* parent = nullptr);
    ~ArtworkStore() override;

    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    // The track key ("app:trackID") whose cover is shown or loading; empty without a track.
    const QString& key() const { return m_key; }

    // The player connection applied this reading (none: nothing plays). Rekeys and starts a load when due.
    void update(const std::optional<MediaSnapshot>& snapshot);

    // The largest device pixel ratio of the screens; covers are kept at the largest view's size
    // at that ratio. Covers already loaded stay as they are.
    void setDisplayScale(double scale);
    // Edge of a kept cover in pixels.
    int coverEdge() const { return m_edge; }

    // Image bytes as a cover: a square of `edge` pixels (smaller pictures keep their size),
    // cut from the middle as the views show it. Null when the bytes do not decode, pass the byte
    // limit or cannot be decoded within kDecodeLimitMB. Any thread.
    static QImage decode(const QByteArray& bytes, int edge);
    // A load result for a track key; one for a track that is no longer current is dropped.
    void finish(const QImage& image, const QString& identity);

Q_SIGNALS:
    void imageChanged();

private:
    void setImage(const QImage& image);
    const QImage* cached(const QString& key);
    void remember(const QString& key, const QImage& image);
    void download(const QUrl& url, const QString& identity);

    QImage m_image;
    QString m_key;
    std::shared_ptr<HttpTask> m_request;
    bool m_busy = false;
    // No value: the distant past.
    std::optional<QDateTime> m_retryAfter;
    // Most recently used last; bounded by kCacheSize and kCacheBytes.
    QList<std::pair<QString, QImage>> m_cache;
    int m_edge = int(kLargestView);
    std::unique_ptr<SerialQueue> m_queue;
    Players& m_players;
    Http& m_http;
    const Clock& m_clock;
};

} // namespace kestrum
