// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Cameras.h"

#include <QString>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaDevices;
class QVideoSink;

namespace kestrum {

// A camera session on Qt Multimedia: the camera into a capture session whose video sink hands
// each frame on as an image. Only the picture is taken; no audio input is ever set.
class QtCameraSession final : public CameraSession {
    Q_OBJECT

public:
    QtCameraSession();
    ~QtCameraSession() override;

    void start(const CameraDevice& camera, Started started) override;
    void stop() override;
    bool isRunning() const override;
    int inputCount() const override { return m_camera ? 1 : 0; }

private:
    void release();

    std::unique_ptr<QMediaCaptureSession> m_capture;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaDevices> m_devices;
    std::unique_ptr<QCamera> m_camera;
    QString m_cameraId;
    Started m_started;
};

// The cameras Qt Multimedia lists, each typed as built-in or external from what the kernel says
// of its device: a camera on a non-removable port is built in.
QList<CameraDevice> qtCameraDevices(const QString& sysRoot = QStringLiteral("/sys"));

// Whether a camera whose kernel device is at that sysfs path is built into the machine.
bool builtInCamera(const QString& sysDevicePath);

} // namespace kestrum
