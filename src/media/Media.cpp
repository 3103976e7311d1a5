#include "core/Model.h"

namespace kestrum {

void Model::refreshMedia()
{
    if (!m_mediaEnabled || mediaBusy)
        return;
    // The player poll itself joins with the media subsystem's player backends.
}

} // namespace kestrum
