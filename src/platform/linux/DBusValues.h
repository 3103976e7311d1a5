// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QLatin1String>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Reading a D-Bus value as another type than it has aborts inside libdbus, so what a peer sends
// is checked against the expected signature before it is read.
namespace kestrum::dbus {

inline bool hasSignature(const QVariant& value, QLatin1String signature)
{
    return value.metaType() == QMetaType::fromType<QDBusArgument>()
        && value.value<QDBusArgument>().currentSignature() == signature;
}

// A string-to-variant dictionary (a{sv}); empty for anything else.
inline QVariantMap dictionaryOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return hasSignature(value, QLatin1String("a{sv}")) ? qdbus_cast<QVariantMap>(value) : QVariantMap();
    return value.metaType() == QMetaType::fromType<QVariantMap>() ? value.toMap() : QVariantMap();
}

// A list of strings (as); empty for anything else.
inline QStringList stringListOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return hasSignature(value, QLatin1String("as")) ? qdbus_cast<QStringList>(value) : QStringList();
    return value.metaType() == QMetaType::fromType<QStringList>() ? value.toStringList() : QStringList();
}

} // namespace kestrum::dbus
