// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrum {

// One quick note; identified by its id.
struct QuickNote {
    QUuid id;
    QString text;
    QDateTime date; // of creation

    bool operator==(const QuickNote&) const = default;

    // {"id": upper-case UUID, "text": ..., "date": seconds since 2001-01-01 UTC}; nothing when the
    // date cannot be written.
    std::optional<QJsonObject> toJson() const;
    // Every key required with a value of its type; other keys are ignored.
    static std::optional<QuickNote> fromJson(const QJsonValue& value);
};

} // namespace kestrum
