// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PeerFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum::peerfile {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<QByteArray> read(const QString& path, qint64 maxBytes)
{
    if (maxBytes < 0)
        return std::nullopt;
    // An O_PATH descriptor opens nothing: no FIFO waits for a writer, no driver sees an open.
    const Descriptor handle(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC));
    if (handle.get() < 0)
        return std::nullopt;
    struct stat checked { };
    if (::fstat(handle.get(), &checked) != 0 || !S_ISREG(checked.st_mode) || checked.st_size > maxBytes)
        return std::nullopt;
    // Opened for reading through the descriptor, so it is the file just checked, even when the
    // path has been pointed elsewhere since.
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", handle.get());
    const Descriptor file(::open(self, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    // /proc files report a size of 0 and are read in growing steps; a byte past the limit tells
    // a file that is too long.
    const qint64 limit = maxBytes + 1;
    QByteArray out;
    out.resize(qsizetype(std::min<qint64>(limit, checked.st_size > 0 ? checked.st_size + 1 : 4096)));
    qsizetype got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got >= limit)
                return std::nullopt;
            out.resize(qsizetype(std::min<qint64>(qint64(out.size()) * 2, limit)));
        }
        const ssize_t n = ::read(file.get(), out.data() + got, size_t(out.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    out.resize(got);
    return out;
}

QString linkTarget(const QString& path)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    if (n <= 0 || n == ssize_t(sizeof target))
        return {};
    QByteArray name(target, qsizetype(n));
    if (!name.startsWith('/')) {
        const QByteArray link = QFile::encodeName(path);
        name.prepend(link.left(link.lastIndexOf('/') + 1));
    }
    static constexpr char deleted[] = " (deleted)";
    struct stat st { };
    if (name.endsWith(deleted) && ::lstat(name.constData(), &st) != 0)
        name.chop(qsizetype(sizeof deleted - 1));
    return QFile::decodeName(name);
}

QString processName(qint64 pid)
{
    // At most 15 bytes and a line feed; more is not the kernel's.
    const auto comm = read(QStringLiteral("/proc/%1/comm").arg(pid), 64);
    return comm ? QString::fromLocal8Bit(comm->trimmed()) : QString();
}

} // namespace kestrum::peerfile
