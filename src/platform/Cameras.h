// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

// A video capture device.
struct VideoDevice {
    QString id;
    // Another process has the device open.
    bool inUseByAnotherApplication = false;
    bool operator==(const VideoDevice&) const = default;
};

// Whether this program may use the cameras.
enum class CameraAuthorization { notDetermined, authorized, denied, restricted };

// A camera as discovery lists it.
struct CameraDevice {
    enum class Type { builtInWideAngle, external };
    QString id;
    QString name;
    Type type = Type::external;
    bool operator==(const CameraDevice&) const = default;
};

// The one live session of a camera mirror: at most one camera as its input, its frames as images.
// Nothing is recorded. Main thread.
class CameraSession : public QObject {
    Q_OBJECT

public:
    // Which step of a start failed.
    enum class Failure { openInput, addInput, start };
    using Started = std::function<void(std::optional<Failure>)>;
    using QObject::QObject;
    // Removes any input, opens the camera as the one input at a medium size and starts it.
    // `started` runs once on the main thread: with no failure once frames can come. A start that
    // is still pending when stop() is called never reports.
    virtual void start(const CameraDevice& camera, Started started) = 0;
    // Stops the camera and removes the input.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual int inputCount() const = 0;

Q_SIGNALS:
    // A picture as the camera delivers it, not mirrored.
    void frame(const QImage& image);
    // A runtime error, or the camera went away or was taken while in use.
    void interrupted();
};

// The machine's cameras. Main thread; answers at once unless said otherwise.
class Cameras {
public:
    virtual ~Cameras() = default;
    // The video capture devices in the system's order.
    virtual QList<VideoDevice> videoDevices() = 0;

    virtual CameraAuthorization authorization() = 0;
    // Asks for access; the answer comes later, on the main thread.
    virtual void requestAccess(std::function<void(bool granted)> answer) = 0;
    // The cameras, built-in and external, in the system's order.
    virtual QList<CameraDevice> discover() = 0;
    virtual std::unique_ptr<CameraSession> createSession() = 0;
};

} // namespace kestrum
