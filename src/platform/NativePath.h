// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QUrl>
#include <QUtf8StringView>

#include <sys/stat.h>

namespace kestrum {

// File names on Linux are bytes. A name that is not UTF-8 has no QString that maps back to it
// (Qt decodes file names as UTF-8 and replaces what does not fit), so such a path travels as a
// file URL that keeps the bytes percent-encoded, and reaches the file system through the bytes.

// The file URL of a native path; the bytes survive whether or not they are UTF-8.
inline QUrl fileUrlFromNativePath(const QByteArray& path)
{
    if (QUtf8StringView(path).isValidUtf8())
        return QUrl::fromLocalFile(QFile::decodeName(path));
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

// The native path of a local file URL, with the bytes its percent-encoding keeps.
inline QByteArray nativePath(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    if (!url.host().isEmpty())
        return QFile::encodeName(url.toLocalFile());
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

// Whether something is at the native path (following links).
inline bool nativePathExists(const QByteArray& path)
{
    struct stat st { };
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0;
}

} // namespace kestrum
