// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Cameras.h"

#include <QPointer>

#include <vector>

namespace kestrum {

// A camera session a test drives: a start either reports at once or waits until the test
// finishes it; frames and interruptions come when the test says.
class SimCameraSession final : public CameraSession {
    Q_OBJECT

public:
    void start(const CameraDevice& camera, Started started) override
    {
        ++starts;
        m_inputs = 0;
        opened = camera;
        m_pending = started;
        m_last = std::move(started);
        if (!deferStart)
            finishStart();
    }
    void stop() override
    {
        ++stops;
        m_pending = nullptr;
        m_running = false;
        m_inputs = 0;
    }
    bool isRunning() const override { return m_running; }
    int inputCount() const override { return m_inputs; }

    // Ends the pending start with `failure` (or with success). With `late`, a start that stop()
    // dropped is reported all the same, as a camera that comes up after it was given up would.
    void finishStart(bool late = false)
    {
        Started started = m_pending ? std::move(m_pending) : (late ? m_last : nullptr);
        m_pending = nullptr;
        if (!started)
            return;
        if (failure != Failure::openInput)
            m_inputs = 1;
        m_running = !failure;
        started(failure);
    }

    bool deferStart = false;
    std::optional<Failure> failure;
    std::optional<CameraDevice> opened;
    int starts = 0;
    int stops = 0;

private:
    Started m_pending;
    Started m_last;
    bool m_running = false;
    int m_inputs = 0;
};

// Video devices and cameras a test lists; counts the readings and holds access requests until the
// test answers them.
class SimCameras final : public Cameras {
public:
    QList<VideoDevice> videoDevices() override
    {
        ++reads;
        return devices;
    }
    CameraAuthorization authorization() override { return status; }
    void requestAccess(std::function<void(bool)> answer) override { m_requests.push_back(std::move(answer)); }
    QList<CameraDevice> discover() override { return cameras; }
    std::unique_ptr<CameraSession> createSession() override
    {
        auto s = std::make_unique<SimCameraSession>();
        s->deferStart = deferStarts;
        s->failure = startFailure;
        session = s.get();
        return s;
    }

    std::size_t pendingRequests() const { return m_requests.size(); }
    void answer(bool granted)
    {
        auto a = std::move(m_requests.front());
        m_requests.erase(m_requests.begin());
        a(granted);
    }

    QList<VideoDevice> devices;
    int reads = 0;
    CameraAuthorization status = CameraAuthorization::authorized;
    QList<CameraDevice> cameras;
    bool deferStarts = false;
    std::optional<CameraSession::Failure> startFailure;
    // The last session made.
    QPointer<SimCameraSession> session;

private:
    std::vector<std::function<void(bool)>> m_requests;
};

} // namespace kestrum
