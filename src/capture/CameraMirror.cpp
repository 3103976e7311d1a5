// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CameraMirror.h"

#include <QPointer>

namespace kestrum {

std::optional<CameraDevice> mirror::preferredCamera(const QList<CameraDevice>& cameras)
{
    for (const CameraDevice& c : cameras)
        if (c.type == CameraDevice::Type::builtInWideAngle)
            return c;
    if (cameras.isEmpty())
        return std::nullopt;
    return cameras.first();
}

CameraMirror::CameraMirror(Cameras& cameras, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_cameras(cameras)
    , m_scheduler(scheduler)
    , m_session(cameras.createSession())
    , m_status(mirror::kIdle)
{
    connect(m_session.get(), &CameraSession::interrupted, this, &CameraMirror::interrupted);
}

CameraMirror::~CameraMirror()
{
    if (m_timeout)
        m_timeout->cancel();
    m_session->stop();
}

void CameraMirror::start()
{
    if (m_running || m_starting)
        return;
    m_generation = QUuid::createUuid();
    const QUuid token = m_generation;
    setStarting(true);
    setDenied(false);
    setStatus(mirror::kPreparing);
    switch (m_cameras.authorization()) {
    case CameraAuthorization::notDetermined:
        m_cameras.requestAccess([self = QPointer<CameraMirror>(this), token](bool granted) {
            if (!self || self->m_generation != token)
                return;
            if (granted)
                self->configure(token);
            else
                self->permissionDenied();
        });
        break;
    case CameraAuthorization::authorized:
        configure(token);
        break;
    case CameraAuthorization::denied:
    case CameraAuthorization::restricted:
        permissionDenied();
        break;
    }
}

void CameraMirror::permissionDenied()
{
    setStarting(false);
    setDenied(true);
    setStatus(mirror::kDenied);
}

void CameraMirror::configure(const QUuid& token)
{
    const auto camera = mirror::preferredCamera(m_cameras.discover());
    if (!camera) {
        finish(token, mirror::kNoCamera);
        return;
    }
    const QPointer<CameraMirror> self(this);
    // A camera that never comes up is given up on and switched off.
    m_timeout = m_scheduler.after(kStartTimeout, [self, token] {
        if (!self || self->m_generation != token || !self->m_starting)
            return;
        self->m_session->stop();
        self->finish(token, mirror::kStartFailed);
    });
    m_session->start(*camera, [self, token](std::optional<CameraSession::Failure> failure) {
        if (!self)
            return;
        if (self->m_generation != token || !self->m_starting) {
            // An answer nobody waits for any more: a camera that came up anyway goes off again,
            // unless a newer start now owns the session.
            if (!failure && !self->m_starting && !self->m_running)
                self->m_session->stop();
            return;
        }
        if (!failure) {
            self->finish(token, std::nullopt);
            return;
        }
        switch (*failure) {
        case CameraSession::Failure::openInput:
            self->finish(token, mirror::kOpenFailed);
            break;
        case CameraSession::Failure::addInput:
            self->finish(token, mirror::kUnavailable);
            break;
        case CameraSession::Failure::start:
            self->m_session->stop();
            self->finish(token, mirror::kStartFailed);
            break;
        }
    });
}

void CameraMirror::finish(const QUuid& token, const std::optional<QString>& error)
{
    if (m_generation != token)
        return;
    if (m_timeout) {
        m_timeout->cancel();
        m_timeout.reset();
    }
    setStarting(false);
    setRunning(!error);
    setStatus(error ? *error : mirror::kActive);
}

void CameraMirror::stop()
{
    m_generation = QUuid::createUuid();
    if (m_timeout) {
        m_timeout->cancel();
        m_timeout.reset();
    }
    setStarting(false);
    setRunning(false);
    setStatus(mirror::kStopped);
    m_session->stop();
}

void CameraMirror::interrupted()
{
    if (!m_running && !m_starting)
        return;
    stop();
    setStatus(mirror::kInterrupted);
}

void CameraMirror::setRunning(bool value)
{
    m_running = value;
    Q_EMIT runningChanged();
}

void CameraMirror::setStarting(bool value)
{
    m_starting = value;
    Q_EMIT startingChanged();
}

void CameraMirror::setStatus(const QString& value)
{
    m_status = value;
    Q_EMIT statusChanged();
}

void CameraMirror::setDenied(bool value)
{
    m_denied = value;
    Q_EMIT deniedChanged();
}

} // namespace kestrum
