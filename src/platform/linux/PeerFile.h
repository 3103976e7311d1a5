// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrum {

// Files that another process controls: its /proc entries, the files of its root, a file a peer
// names. Such a file may be a FIFO that blocks open() until a writer comes, a device whose driver
// acts on open, or a file of any size, so it is read only when it is a regular file, without
// blocking on open and up to a limit.
namespace peerfile {

// The whole file, when it is a regular file of at most `maxBytes` (the files under /proc, which
// report no size, are read up to the limit). None when it is missing, unreadable, not a regular
// file or longer than the limit.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

// Where a symbolic link under /proc/PID (exe, cwd) points. For a file that was deleted or
// replaced while the process used it, the kernel adds " (deleted)"; that is taken off when the
// name does not exist as it stands, so a program upgraded while it runs is still found under its
// path. Empty when the link cannot be read.
QString linkTarget(const QString& path);

// The short name the kernel keeps of a process (/proc/PID/comm); empty when unknown.
QString processName(qint64 pid);

} // namespace peerfile

} // namespace kestrum
