// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/WorkspacePreset.h"

#include "core/RecordJson.h"

namespace kestrum {

QJsonObject WorkspacePreset::toJson() const
{
    QJsonObject o;
    o[QLatin1String("id")] = uuidString(id);
    o[QLatin1String("name")] = name;
    o[QLatin1String("paths")] = QJsonArray::fromStringList(paths);
    return o;
}

std::optional<WorkspacePreset> WorkspacePreset::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = recordjson::uuid(o, QLatin1String("id"));
    const auto name = recordjson::text(o, QLatin1String("name"));
    const auto paths = recordjson::textList(o, QLatin1String("paths"));
    if (!id || !name || !paths)
        return std::nullopt;
    return WorkspacePreset{*id, *name, *paths};
}

} // namespace kestrum
