#pragma once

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

    // No track any more: the cover goes at once.
    void clear();

Q_SIGNALS:
    void imageChanged();

private:
    QImage m_image;
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace kestrum
