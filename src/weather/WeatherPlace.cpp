// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/WeatherPlace.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <limits>

namespace kestrum {

QString WeatherPlace::detail() const
{
    QStringList parts;
    if (admin1)
        parts.append(*admin1);
    if (country)
        parts.append(*country);
    return parts.join(QStringLiteral(", "));
}

std::optional<QByteArray> WeatherPlace::encode() const
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return std::nullopt;
    QJsonObject o;
    o[QStringLiteral("id")] = id;
    o[QStringLiteral("name")] = name;
    o[QStringLiteral("latitude")] = latitude;
    o[QStringLiteral("longitude")] = longitude;
    if (country)
        o[QStringLiteral("country")] = *country;
    if (admin1)
        o[QStringLiteral("admin1")] = *admin1;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

namespace {

// Absent and null give nothing; any other non-string fails.
bool optionalText(const QJsonObject& o, const char* key, std::optional<QString>& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

} // namespace

std::optional<WeatherPlace> WeatherPlace::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue latitude = o.value(QLatin1String("latitude"));
    const QJsonValue longitude = o.value(QLatin1String("longitude"));
    // toInteger gives its default for fractional or out-of-range numbers: two defaults tell.
    const qint64 idValue = id.toInteger(std::numeric_limits<qint64>::min());
    if (!id.isDouble() || idValue != id.toInteger(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    if (!name.isString() || !latitude.isDouble() || !longitude.isDouble())
        return std::nullopt;
    WeatherPlace place;
    place.id = idValue;
    place.name = name.toString();
    place.latitude = latitude.toDouble();
    place.longitude = longitude.toDouble();
    if (!optionalText(o, "country", place.country) || !optionalText(o, "admin1", place.admin1))
        return std::nullopt;
    return place;
}

} // namespace kestrum
