// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Cameras.h"

#include <QByteArray>

#include <chrono>
#include <sys/types.h>
#include <vector>

namespace kestrum {

// The video capture nodes /dev/video*; one is in use by another application while a process
// other than this one holds it open, as its file descriptors under /proc show. Scanning /proc is
// costly, so the answer is cached: inotify reports each open and close of a node and each node
// that comes or goes, and only then is /proc scanned again, at most once per minimum interval.
// Where a node cannot be watched, the scan repeats on readings at that interval instead.
// The cameras themselves are opened through Qt Multimedia.
class ProcCameras final : public Cameras {
public:
    explicit ProcCameras(QString procRoot = QStringLiteral("/proc"), QString devRoot = QStringLiteral("/dev"),
        pid_t ownPid = -1, std::chrono::milliseconds minInterval = std::chrono::seconds(1));
    ~ProcCameras() override;
    ProcCameras(const ProcCameras&) = delete;
    ProcCameras& operator=(const ProcCameras&) = delete;

    QList<VideoDevice> videoDevices() override;
    // Granted when some capture node may be opened for reading and writing, or when there is none
    // (discovery then finds no camera); never undetermined, since nothing here asks the user.
    CameraAuthorization authorization() override;
    void requestAccess(std::function<void(bool)> answer) override;
    QList<CameraDevice> discover() override;
    std::unique_ptr<CameraSession> createSession() override;

    // How often /proc was scanned.
    int scans() const { return m_scans; }

private:
    struct Node {
        QByteArray name; // "video0"
        QByteArray path;
        int watch = -1;
        bool inUse = false;
    };
    void drainEvents();
    void discoverNodes();
    void scan();

    QByteArray m_proc;
    QByteArray m_dev;
    pid_t m_ownPid;
    std::chrono::milliseconds m_minInterval;
    int m_inotify = -1;
    int m_devWatch = -1;
    std::vector<Node> m_nodes;
    bool m_nodesDirty = true;
    bool m_useDirty = true;
    std::optional<std::chrono::steady_clock::time_point> m_lastScan;
    int m_scans = 0;
};

} // namespace kestrum
