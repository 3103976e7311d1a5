// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/Uuid.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <optional>

namespace kestrum::recordjson {

// Readers for the required keys of a stored record: a missing key, null or a value of the wrong
// type gives nothing.

inline std::optional<QString> text(const QJsonObject& o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

inline std::optional<QUuid> uuid(const QJsonObject& o, QLatin1String key)
{
    const auto s = text(o, key);
    if (!s)
        return std::nullopt;
    return uuidFromString(*s);
}

// Seconds since 2001-01-01 UTC. A number too large for a QDateTime counts as undecodable.
inline std::optional<QDateTime> date(const QJsonObject& o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double seconds = v.toDouble();
    if (!std::isfinite(seconds) || std::abs(seconds) > kLargestReferenceSeconds)
        return std::nullopt;
    return dateFromReferenceSeconds(seconds);
}

// The stored form of a date; nothing for a date that cannot be written.
inline std::optional<double> dateValue(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    const double seconds = secondsSinceReference(date);
    if (!std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

inline std::optional<QStringList> textList(const QJsonObject& o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isString())
            return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

} // namespace kestrum::recordjson
