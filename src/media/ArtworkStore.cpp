#include "media/ArtworkStore.h"

namespace kestrum {

ArtworkStore::ArtworkStore(QueueFactory& queues, QObject* parent)
    : QObject(parent)
    , m_queue(queues.make(kArtworkQueueLabel))
{
}

void ArtworkStore::clear()
{
    m_key.clear();
    m_image = QImage();
    Q_EMIT imageChanged();
}

void ArtworkStore::update(const std::optional<MediaSnapshot>& snapshot)
{
    const QString key = snapshot ? snapshot->trackKey() : QString();
    if (key == m_key)
        return;
    m_key = key;
    m_image = QImage();
    Q_EMIT imageChanged();
    // Loading the cover of the new track joins with the player and download layers.
}

void ArtworkStore::finish(const QImage& image, const QString& identity)
{
    if (identity != m_key)
        return;
    m_image = image;
    Q_EMIT imageChanged();
}

} // namespace kestrum
