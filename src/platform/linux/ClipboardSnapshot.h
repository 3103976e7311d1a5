// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pasteboard.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kestrum {

// The type with which password managers mark their copies, and its value for a secret.
inline const QString kKdeSecretHint = QStringLiteral("x-kde-passwordManagerHint");
inline bool isSecretHint(const QByteArray& value)
{
    return value.trimmed() == "secret";
}

// "text/plain", with or without parameters, in any case.
inline bool isPlainTextFormat(const QString& format)
{
    return format.compare(QLatin1String("text/plain"), Qt::CaseInsensitive) == 0
        || format.startsWith(QLatin1String("text/plain;"), Qt::CaseInsensitive);
}

// What the clipboard held at one change, as the pasteboard reports it: the types in the
// pasteboard's naming (plain text as PasteboardType::string) and the bytes of those that were read.
// Built once, then shared read-only between threads.
struct ClipboardSnapshot {
    QStringList types;
    QMap<QString, QByteArray> items;
    // The plain text was longer than the read's bound and was not read: types lists it, items not.
    bool textTooLong = false;
};

// Bounds of one read of another client's clipboard.
struct ClipboardLimits {
    // Per request, and per chunk of an incremental transfer.
    int requestTimeoutMs = 1000;
    // A whole incremental transfer.
    int transferTimeoutMs = 10000;
    // Larger contents are not read: a text is then marked too long and missing from the items.
    // No one takes a longer text, and reading one would only grow the process.
    qsizetype maxBytes = kMaxTextBytes;
    // An offer of more types (duplicates included) is taken as one without text and is not read
    // further. Toolkits offer a few dozen; each type read costs a look-up of its name.
    qsizetype maxTargets = 1024;
};

} // namespace kestrum
