#pragma once

#include <QList>
#include <QString>

namespace kestrum {

// A video capture device.
struct VideoDevice {
    QString id;
    // Another process has the device open.
    bool inUseByAnotherApplication = false;
    bool operator==(const VideoDevice&) const = default;
};

// The machine's cameras. Main thread; answers at once.
class Cameras {
public:
    virtual ~Cameras() = default;
    // The video capture devices in the system's order.
    virtual QList<VideoDevice> videoDevices() = 0;
};

} // namespace kestrum
