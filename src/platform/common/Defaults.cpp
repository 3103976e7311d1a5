// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Defaults.h"

#include "platform/AppInstance.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrum {

namespace {

bool isScalarType(int id)
{
    switch (id) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// `value` lies inside `depth` containers. Dates and nesting are bounded by what the file backend
// reads back, so that a value set() takes never makes the next start discard the whole suite;
// the simulated backend keeps the same rule. Qt's JSON reader takes 1024 levels: the document
// and its values take two, each container two more and a scalar one, so 510 containers fit.
bool storable(const QVariant& value, int depth)
{
    const int id = value.metaType().id();
    if (id == QMetaType::QDateTime) {
        // Kept as seconds since the reference date: they have to read back as a date.
        const QDateTime date = value.toDateTime();
        return date.isValid() && dateFromReferenceSeconds(secondsSinceReference(date)).isValid();
    }
    if (isScalarType(id))
        return true;
    if (id != QMetaType::QVariantList && id != QMetaType::QVariantMap)
        return false;
    if (depth >= Defaults::kMaxNesting)
        return false;
    const auto inner = [depth](const QVariant& v) { return storable(v, depth + 1); };
    if (id == QMetaType::QVariantList) {
        const auto list = value.toList();
        return std::all_of(list.begin(), list.end(), inner);
    }
    const auto map = value.toMap();
    return std::all_of(map.begin(), map.end(), inner);
}

} // namespace

bool Defaults::isStorable(const QVariant& value)
{
    return storable(value, 0);
}

QVariant Defaults::normalized(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const auto u = value.toULongLong();
        return u > quint64(std::numeric_limits<qint64>::max()) ? QVariant() : QVariant(qint64(u));
    }
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QDateTime:
        return QVariant(value.toDateTime().toUTC());
    case QMetaType::QStringList: {
        QVariantList list;
        for (const auto& s : value.toStringList())
            list.append(QVariant(s));
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const auto& v : value.toList())
            list.append(normalized(v));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const auto in = value.toMap();
        for (auto it = in.begin(); it != in.end(); ++it)
            map.insert(it.key(), normalized(it.value()));
        return map;
    }
    default:
        return value;
    }
}

bool Defaults::boolValue(const QString& key) const
{
    const QVariant v = object(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    default:
        return false;
    }
}

qint64 Defaults::integer(const QString& key) const
{
    const QVariant v = object(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return 0;
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case QMetaType::QString:
        return v.toString().trimmed().toLongLong();
    default:
        return 0;
    }
}

double Defaults::doubleValue(const QString& key) const
{
    const QVariant v = object(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        return double(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString().trimmed().toDouble();
    default:
        return 0.0;
    }
}

std::optional<QString> Defaults::string(const QString& key) const
{
    const QVariant v = object(key);
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> Defaults::data(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

std::optional<QDateTime> Defaults::date(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    return std::nullopt;
}

std::optional<QStringList> Defaults::stringArray(const QString& key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList out;
    for (const auto& item : v.toList()) {
        if (item.metaType().id() != QMetaType::QString)
            return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

QString DefaultsStore::canonicalSuiteName(const QString& name)
{
    return name == kApplicationId ? QString() : name;
}

void Defaults::setStringArray(const QString& key, const QStringList& v)
{
    QVariantList list;
    for (const auto& s : v)
        list.append(QVariant(s));
    set(key, list);
}

} // namespace kestrum
