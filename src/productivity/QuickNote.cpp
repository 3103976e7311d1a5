// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/QuickNote.h"

#include "core/RecordJson.h"

namespace kestrum {

std::optional<QJsonObject> QuickNote::toJson() const
{
    const auto seconds = recordjson::dateValue(date);
    if (!seconds)
        return std::nullopt;
    QJsonObject o;
    o[QLatin1String("id")] = uuidString(id);
    o[QLatin1String("text")] = text;
    o[QLatin1String("date")] = *seconds;
    return o;
}

std::optional<QuickNote> QuickNote::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = recordjson::uuid(o, QLatin1String("id"));
    const auto text = recordjson::text(o, QLatin1String("text"));
    const auto date = recordjson::date(o, QLatin1String("date"));
    if (!id || !text || !date)
        return std::nullopt;
    return QuickNote{*id, *text, *date};
}

} // namespace kestrum
