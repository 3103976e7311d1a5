#pragma once

#include "platform/Cameras.h"

namespace kestrum {

// Video devices a test lists; counts the readings.
class SimCameras final : public Cameras {
public:
    QList<VideoDevice> videoDevices() override
    {
        ++reads;
        return devices;
    }

    QList<VideoDevice> devices;
    int reads = 0;
};

} // namespace kestrum
