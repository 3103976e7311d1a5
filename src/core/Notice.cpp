#include "core/Notice.h"

#include "platform/Clock.h"
#include "platform/Uuid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kestrum {

std::optional<QByteArray> Notice::encodeList(const QList<Notice>& notices)
{
    QJsonArray array;
    for (const auto& n : notices) {
        const double date = secondsSinceReference(n.date);
        if (!n.date.isValid() || !std::isfinite(date))
            return std::nullopt;
        QJsonObject o;
        o[QStringLiteral("id")] = uuidString(n.id);
        o[QStringLiteral("title")] = n.title;
        o[QStringLiteral("detail")] = n.detail;
        o[QStringLiteral("date")] = date;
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
        const QJsonValue id = o.value(QStringLiteral("id"));
        const QJsonValue title = o.value(QStringLiteral("title"));
        const QJsonValue detail = o.value(QStringLiteral("detail"));
        const QJsonValue date = o.value(QStringLiteral("date"));
        if (!id.isString() || !title.isString() || !detail.isString() || !date.isDouble())
            return std::nullopt;
        const auto uuid = uuidFromString(id.toString());
        if (!uuid)
            return std::nullopt;
        out.append(Notice{*uuid, title.toString(), detail.toString(), dateFromReferenceSeconds(date.toDouble())});
    }
    return out;
}

} // namespace kestrum
