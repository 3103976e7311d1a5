#include "media/ArtworkStore.h"

namespace kestrum {

ArtworkStore::ArtworkStore(QueueFactory& queues, QObject* parent)
    : QObject(parent)
    , m_queue(queues.make(kArtworkQueueLabel))
{
}

void ArtworkStore::clear()
{
    m_image = QImage();
    Q_EMIT imageChanged();
}

} // namespace kestrum
