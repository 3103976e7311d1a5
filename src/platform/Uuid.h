#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace kestrum {

// Identifiers in their stored form: the upper-case 36-character string without braces.
inline QString uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Strict parse of the stored form: 8-4-4-4-12 hexadecimal digits in either case, nothing else
// (QUuid::fromString alone would also take braces and turn garbage into the null id).
inline std::optional<QUuid> uuidFromString(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return std::nullopt;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                       || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                       || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}

} // namespace kestrum
