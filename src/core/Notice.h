// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrum {

// One entry of the activity list.
struct Notice {
    QUuid id;
    QString title;
    QString detail;
    QDateTime date;

    bool operator==(const Notice&) const = default;

    // A JSON array, newest first: "id" upper-case UUID, "date" seconds since 2001. Nothing when a
    // date cannot be written.
    static std::optional<QByteArray> encodeList(const QList<Notice>& notices);
    // All four keys in every entry, or the whole list fails.
    static std::optional<QList<Notice>> decodeList(const QByteArray& json);
};

} // namespace kestrum
