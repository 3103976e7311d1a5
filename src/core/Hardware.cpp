#include "core/Model.h"

namespace kestrum {

void Model::refreshHardware()
{
    // Power, microphone, camera and audio device readings join with their platform backends.
}

} // namespace kestrum
