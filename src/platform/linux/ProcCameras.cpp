// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ProcCameras.h"
#include "platform/linux/QtCameraSession.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kestrum {

namespace {

constexpr uint32_t kNodeEvents = IN_OPEN | IN_CLOSE;
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

bool allDigits(const char* s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

bool isVideoName(const char* name)
{
    return std::strncmp(name, "video", 5) == 0 && allDigits(name + 5);
}

long nodeNumber(const QByteArray& name)
{
    return std::strtol(name.constData() + 5, nullptr, 10);
}

// Whether a node captures video (metadata, codec and output nodes do not). A node that cannot
// be asked counts, since nothing says it is not a camera.
bool capturesVideo(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    v4l2_capability capability{};
    const int result = ::ioctl(fd, VIDIOC_QUERYCAP, &capability);
    ::close(fd);
    if (result != 0)
        return true;
    const __u32 caps
        = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    return (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
}

} // namespace

ProcCameras::ProcCameras(QString procRoot, QString devRoot, pid_t ownPid, std::chrono::milliseconds minInterval)
    : m_proc(procRoot.toLocal8Bit())
    , m_dev(devRoot.toLocal8Bit())
    , m_ownPid(ownPid < 0 ? ::getpid() : ownPid)
    , m_minInterval(minInterval)
{
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0)
        m_devWatch = ::inotify_add_watch(m_inotify, m_dev.constData(), kFolderEvents);
}

ProcCameras::~ProcCameras()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
}

QList<VideoDevice> ProcCameras::videoDevices()
{
    drainEvents();
    const bool blind
        = m_devWatch < 0 || std::any_of(m_nodes.cbegin(), m_nodes.cend(), [](const Node& n) { return n.watch < 0; });
    const auto now = std::chrono::steady_clock::now();
    const bool due = !m_lastScan || now - *m_lastScan >= m_minInterval;
    if ((m_nodesDirty || m_useDirty || blind) && due) {
        if (m_nodesDirty || blind)
            discoverNodes();
        scan();
        m_lastScan = now;
        m_useDirty = false;
    }
    QList<VideoDevice> out;
    out.reserve(qsizetype(m_nodes.size()));
    for (const Node& node : m_nodes)
        out.append(VideoDevice{QString::fromLocal8Bit(node.path), node.inUse});
    return out;
}

CameraAuthorization ProcCameras::authorization()
{
    const QList<VideoDevice> nodes = videoDevices();
    if (nodes.isEmpty())
        return CameraAuthorization::authorized;
    for (const VideoDevice& node : nodes)
        if (::access(node.id.toLocal8Bit().constData(), R_OK | W_OK) == 0)
            return CameraAuthorization::authorized;
    return CameraAuthorization::denied;
}

void ProcCameras::requestAccess(std::function<void(bool)> answer)
{
    const bool granted = authorization() == CameraAuthorization::authorized;
    QTimer::singleShot(0, [answer = std::move(answer), granted] { answer(granted); });
}

QList<CameraDevice> ProcCameras::discover()
{
    return qtCameraDevices();
}

std::unique_ptr<CameraSession> ProcCameras::createSession()
{
    return std::make_unique<QtCameraSession>();
}

void ProcCameras::drainEvents()
{
    if (m_inotify < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            at += ssize_t(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                m_nodesDirty = true;
                m_useDirty = true;
                continue;
            }
            if (event.wd == m_devWatch) {
                if (event.len == 0 || !isVideoName(name))
                    continue;
                // A node that went away takes its watch along; one of the same name later is new.
                if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
                    const QByteArray gone(name);
                    std::erase_if(m_nodes, [&](const Node& node) {
                        if (node.name != gone)
                            return false;
                        if (node.watch >= 0)
                            ::inotify_rm_watch(m_inotify, node.watch);
                        return true;
                    });
                }
                m_nodesDirty = true;
                continue;
            }
            for (Node& node : m_nodes) {
                if (node.watch != event.wd)
                    continue;
                if (event.mask & IN_IGNORED) {
                    node.watch = -1;
                    m_nodesDirty = true;
                } else {
                    m_useDirty = true;
                }
                break;
            }
        }
    }
}

void ProcCameras::discoverNodes()
{
    m_nodesDirty = false;
    std::vector<QByteArray> names;
    if (DIR* dir = ::opendir(m_dev.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (isVideoName(entry->d_name))
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end(),
        [](const QByteArray& a, const QByteArray& b) { return nodeNumber(a) < nodeNumber(b); });

    std::vector<Node> nodes;
    for (const QByteArray& name : names) {
        auto known = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Node& n) { return n.name == name; });
        if (known != m_nodes.end()) {
            nodes.push_back(std::move(*known));
            m_nodes.erase(known);
        } else {
            Node node;
            node.name = name;
            node.path = m_dev + '/' + name;
            // Asked before the watch exists, so this open reports nothing.
            if (!capturesVideo(node.path))
                continue;
            nodes.push_back(std::move(node));
        }
        Node& node = nodes.back();
        if (node.watch < 0 && m_inotify >= 0)
            node.watch = ::inotify_add_watch(m_inotify, node.path.constData(), kNodeEvents);
    }
    for (const Node& gone : m_nodes)
        if (gone.watch >= 0)
            ::inotify_rm_watch(m_inotify, gone.watch);
    m_nodes = std::move(nodes);
}

void ProcCameras::scan()
{
    for (Node& node : m_nodes)
        node.inUse = false;
    if (m_nodes.empty())
        return;
    ++m_scans;
    DIR* proc = ::opendir(m_proc.constData());
    if (!proc)
        return;
    const int procFd = ::dirfd(proc);
    const qsizetype devLength = m_dev.size();
    std::size_t found = 0;
    char target[PATH_MAX];
    while (const dirent* entry = ::readdir(proc)) {
        if (found == m_nodes.size())
            break;
        if (!allDigits(entry->d_name) || std::strtol(entry->d_name, nullptr, 10) == m_ownPid)
            continue;
        char sub[NAME_MAX + 4];
        std::snprintf(sub, sizeof sub, "%s/fd", entry->d_name);
        const int fdFolder = ::openat(procFd, sub, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdFolder < 0)
            continue;
        DIR* fds = ::fdopendir(fdFolder);
        if (!fds) {
            ::close(fdFolder);
            continue;
        }
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.')
                continue;
            const ssize_t length = ::readlinkat(::dirfd(fds), fd->d_name, target, sizeof target);
            if (length <= devLength + 1 || std::memcmp(target, m_dev.constData(), std::size_t(devLength)) != 0
                || target[devLength] != '/')
                continue;
            const QByteArrayView name(target + devLength + 1, length - devLength - 1);
            for (Node& node : m_nodes)
                if (!node.inUse && node.name == name) {
                    node.inUse = true;
                    ++found;
                    break;
                }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
}

} // namespace kestrum
