#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace kestrum {

// The stored form of an identifier: 36 characters, upper case, no braces.
inline QString uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Accepts exactly the 36-character hyphenated form (either case). QUuid alone would also take
// braces and return the nil UUID for garbage, so both are ruled out here.
inline std::optional<QUuid> uuidFromString(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

} // namespace kestrum
