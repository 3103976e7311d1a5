// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Notice.h"

#include "core/RecordJson.h"
#include "platform/Uuid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kestrum {

std::optional<QByteArray> Notice::encodeList(const QList<Notice>& notices)
{
    QJsonArray array;
    for (const auto& n : notices) {
        const auto date = recordjson::dateValue(n.date);
        if (!date)
            return std::nullopt;
        QJsonObject o;
        o[QStringLiteral("id")] = uuidString(n.id);
        o[QStringLiteral("title")] = n.title;
        o[QStringLiteral("detail")] = n.detail;
        o[QStringLiteral("date")] = *date;
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<Notice>> Notice::decodeList(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<Notice> out;
    for (const auto& item : doc.array()) {
        if (!item.isObject())
            return std::nullopt;
        const QJsonObject o = item.toObject();
        const auto id = recordjson::uuid(o, QLatin1String("id"));
        const auto title = recordjson::text(o, QLatin1String("title"));
        const auto detail = recordjson::text(o, QLatin1String("detail"));
        const auto date = recordjson::date(o, QLatin1String("date"));
        if (!id || !title || !detail || !date)
            return std::nullopt;
        out.append(Notice{*id, *title, *detail, *date});
    }
    return out;
}

} // namespace kestrum
