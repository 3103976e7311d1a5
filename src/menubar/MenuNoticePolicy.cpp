// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/MenuNoticePolicy.h"

#include <QRegularExpression>

#include <charconv>

namespace kestrum {

namespace {

// Tried in this order; the first that yields a number wins, wherever in the text it stands.
// Unicode properties make \d, \s and \b match as the ICU engine does.
const QRegularExpression& pattern(int index)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral(R"((?i)(\d+)\s+(?:unread|new)\s+(?:messages?|notifications?|items?|emails?)\b)"),
            QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(
            QStringLiteral(
                R"((?i)(\d+)\s+(?:ungelesene[nr]?|neue[nr]?)\s+(?:nachrichten?|mitteilungen?|benachrichtigungen?|e-mails?)\b)"),
            QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(
            QStringLiteral(
                R"((?i)(?:unread\s+(?:messages?|notifications?)|ungelesene\s+(?:nachrichten|benachrichtigungen))\s*[:=]\s*(\d+)\b)"),
            QRegularExpression::UseUnicodePropertiesOption),
    };
    return patterns[index];
}

// Base-10 digits 0-9 only (\d also takes other scripts' digits), fitting a signed 64-bit value.
std::optional<qint64> decimal(const QString& digits)
{
    QByteArray ascii;
    ascii.reserve(digits.size());
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    qint64 value = 0;
    const auto [end, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (error != std::errc() || end != ascii.constData() + ascii.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<qint64> MenuNoticePolicy::count(const QString& text)
{
    for (int i = 0; i < 3; ++i) {
        const QRegularExpression& re = pattern(i);
        if (!re.isValid())
            continue;
        const QRegularExpressionMatch match = re.match(text);
        if (!match.hasMatch())
            continue;
        const QString group = match.captured(1);
        if (group.isEmpty())
            continue;
        if (const auto value = decimal(group))
            return value;
    }
    return std::nullopt;
}

std::optional<qint64> MenuNoticePolicy::observe(const QString& id, const QString& label)
{
    const auto c = count(label);
    if (!c) {
        counts.remove(id);
        return std::nullopt;
    }
    const auto previous = counts.constFind(id);
    const std::optional<qint64> before
        = previous == counts.constEnd() ? std::nullopt : std::optional<qint64>(previous.value());
    counts.insert(id, *c);
    if (before && *before < *c)
        return c;
    return std::nullopt;
}

} // namespace kestrum
