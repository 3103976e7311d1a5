// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/QtCameraSession.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdlib>

namespace kestrum {

namespace {

// The medium size: the format closest to 640 × 480.
std::optional<QCameraFormat> mediumFormat(const QCameraDevice& device)
{
    std::optional<QCameraFormat> best;
    long bestDistance = 0;
    for (const QCameraFormat& f : device.videoFormats()) {
        const QSize s = f.resolution();
        const long distance = std::labs(long(s.width()) * s.height() - 640L * 480L);
        if (!best || distance < bestDistance) {
            best = f;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QtCameraSession::QtCameraSession()
    : m_capture(std::make_unique<QMediaCaptureSession>())
    , m_sink(std::make_unique<QVideoSink>())
    , m_devices(std::make_unique<QMediaDevices>())
{
    m_capture->setVideoSink(m_sink.get());
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (m_camera && frame.isValid())
            Q_EMIT this->frame(frame.toImage());
    });
    // The camera unplugged while in use.
    connect(m_devices.get(), &QMediaDevices::videoInputsChanged, this, [this] {
        if (!m_camera)
            return;
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            if (QString::fromUtf8(d.id()) == m_cameraId)
                return;
        Q_EMIT interrupted();
    });
}

QtCameraSession::~QtCameraSession()
{
    release();
}

void QtCameraSession::start(const CameraDevice& camera, Started started)
{
    release();
    QCameraDevice device;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        if (QString::fromUtf8(d.id()) == camera.id)
            device = d;
    if (device.isNull()) {
        started(Failure::openInput);
        return;
    }
    m_camera = std::make_unique<QCamera>(device);
    if (!m_camera->isAvailable()) {
        release();
        started(Failure::openInput);
        return;
    }
    if (const auto format = mediumFormat(device))
        m_camera->setCameraFormat(*format);
    m_cameraId = camera.id;
    m_started = std::move(started);
    QCamera* cam = m_camera.get();
    connect(cam, &QCamera::activeChanged, this, [this](bool active) {
        if (active) {
            if (auto s = std::exchange(m_started, nullptr))
                s(std::nullopt);
            return;
        }
        // Off without being asked to.
        if (!m_started && m_camera)
            Q_EMIT interrupted();
    });
    connect(cam, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
        if (error == QCamera::NoError)
            return;
        if (auto s = std::exchange(m_started, nullptr)) {
            s(Failure::start);
            return;
        }
        Q_EMIT interrupted();
    });
    m_capture->setCamera(cam);
    cam->start();
}

void QtCameraSession::stop()
{
    release();
}

bool QtCameraSession::isRunning() const
{
    return m_camera && m_camera->isActive();
}

void QtCameraSession::release()
{
    m_started = nullptr;
    if (!m_camera)
        return;
    // No signal of the camera going off reaches anyone from here on.
    m_camera->disconnect(this);
    m_camera->stop();
    m_capture->setCamera(nullptr);
    m_camera.reset();
    m_cameraId.clear();
}

bool builtInCamera(const QString& sysDevicePath)
{
    const QString device = QFileInfo(sysDevicePath).canonicalFilePath();
    if (device.isEmpty())
        return false;
    if (!device.contains(QLatin1String("/usb")))
        return true;
    // The interface's parent is the USB device, which says whether its port is removable.
    QFile removable(QFileInfo(device).absolutePath() + QStringLiteral("/removable"));
    if (!removable.open(QIODevice::ReadOnly))
        return false;
    return removable.readAll().trimmed() == "fixed";
}

QList<CameraDevice> qtCameraDevices(const QString& sysRoot)
{
    QList<CameraDevice> out;
    for (const QCameraDevice& d : QMediaDevices::videoInputs()) {
        CameraDevice c;
        c.id = QString::fromUtf8(d.id());
        c.name = d.description();
        const QString node = QFileInfo(c.id).fileName();
        const bool builtIn = d.position() == QCameraDevice::FrontFace
            || (node.startsWith(QLatin1String("video"))
                && builtInCamera(sysRoot + QStringLiteral("/class/video4linux/") + node + QStringLiteral("/device")));
        c.type = builtIn ? CameraDevice::Type::builtInWideAngle : CameraDevice::Type::external;
        out.append(c);
    }
    return out;
}

} // namespace kestrum
