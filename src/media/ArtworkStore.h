#pragma once

#include "media/MediaSnapshot.h"
#include "platform/SerialQueue.h"

#include <QImage>
#include <QObject>

#include <memory>

namespace kestrum {

inline const QString kArtworkQueueLabel = QStringLiteral("Kestrum.artwork");

// The cover image of the track the model shows; a null image means there is none.
class ArtworkStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    // Starts with no image; the queue is made but nothing is put on it.
    explicit ArtworkStore(QueueFactory& queues, QObject* parent = nullptr);

    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }

    // Track key (app ":" trackID) of the track whose cover is shown or being loaded; empty
    // without a track.
    const QString& key() const { return m_key; }

    // No track any more: the cover goes at once.
    void clear();
    // Rekeys the store to the reading's track: another track drops the cover at once.
    void update(const std::optional<MediaSnapshot>& snapshot);
    // A load result for a track key; a result for a track that is no longer current is dropped.
    void finish(const QImage& image, const QString& identity);

Q_SIGNALS:
    void imageChanged();

private:
    QImage m_image;
    QString m_key;
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace kestrum
