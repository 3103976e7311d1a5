// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ClipKind.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace kestrum {

namespace {

// The rules' patterns, compiled once. They are written for ICU and carried over to PCRE2 so that
// both give the same answers on the trimmed text:
// - every pattern is searched anywhere in the text; the anchors make most of them whole-text
//   matches. `$` also matches before a final line feed in both engines, which cannot occur
//   because the text is trimmed;
// - ICU's `\s` is the Unicode White_Space property; PCRE2's `\s` is ASCII unless told otherwise,
//   and with Unicode properties it also takes U+180E, which is no longer white space. So the code
//   rule spells the set out;
// - ICU's multi-line `^` starts a line after LF, VT, FF, CR, CR LF, NEL, LS and PS; PCRE2 only
//   after LF unless the pattern begins with (*ANY);
// - nothing here uses `.`, `\b` or case folding, so no further options are needed.
struct Patterns {
    // The address pattern with its domain labels made atomic and their repetition possessive. A
    // label cannot hold a dot, so it must reach the next dot or the end, and the first way it
    // matches is the only one that can; the same answers, without a backtracking frame per label
    // that would exhaust the JIT stack on a long text of many labels (ICU's stack is larger).
    QRegularExpression email{QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@)"
                                            R"((?>[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?))"
                                            R"((?>\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)++$)")};
    QRegularExpression drive{QStringLiteral(R"(^[A-Za-z]:[\\/])")};
    QRegularExpression hexColor{
        QStringLiteral(R"(^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$)")};
    QRegularExpression functionColor{QStringLiteral(R"(^(?:rgb|rgba|hsl|hsla)\([0-9.,% /]+\)$)")};
    QRegularExpression phone{QStringLiteral(R"(^\+?[0-9 ()/\-]+$)")};
    QRegularExpression number{QStringLiteral(R"(^[+-]?(?:[0-9]+(?:[.,][0-9]+)?|[.,][0-9]+)%?$)")};
    QRegularExpression code{QStringLiteral(
        R"((*ANY)(?m)^[\t-\r \x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}]*)"
        R"((func |function |const |let |var |import |def |class |SELECT |SELECT\n|<[/a-zA-Z]|\{))")};

    Patterns()
    {
        for (QRegularExpression* re : {&email, &drive, &hexColor, &functionColor, &phone, &number, &code})
            re->optimize();
    }
};

const Patterns& patterns()
{
    static const Patterns p;
    return p;
}

// A search anywhere in the text; a pattern that fails to run (a match limit) counts as no match.
bool found(const QRegularExpression& re, const QString& text)
{
    return re.match(text).hasMatch();
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Whether a grapheme cluster ends at `position` of the text. The decision depends only on the
// characters next to the position, so a short window around it is enough.
bool isClusterBoundary(const QString& text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    const qsizetype from = std::max<qsizetype>(0, position - 4);
    const qsizetype to = std::min<qsizetype>(text.size(), position + 4);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from, to - from);
    finder.setPosition(position - from);
    return finder.isAtBoundary();
}

// A prefix compared by characters, as people see them: "/" followed by a combining mark is a
// different character and does not begin with "/".
bool beginsWith(const QString& text, QLatin1String prefix)
{
    return text.startsWith(prefix) && isClusterBoundary(text, prefix.size());
}

// A backtick as a character of its own: U+0060, or U+1FEF, which is canonically the same, with
// no combining mark on it.
bool isBacktick(QChar c)
{
    return c.unicode() == 0x60 || c.unicode() == 0x1FEF;
}

bool containsThreeBackticks(const QString& text)
{
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        if (!isBacktick(text[i]) || !isBacktick(text[i + 1]) || !isBacktick(text[i + 2]))
            continue;
        if (isClusterBoundary(text, i) && isClusterBoundary(text, i + 1) && isClusterBoundary(text, i + 2)
            && isClusterBoundary(text, i + 3))
            return true;
    }
    return false;
}

bool isLink(const QString& text)
{
    // Strict parsing refuses characters that a URL cannot hold instead of encoding them.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (url.host().isEmpty())
        return false;
    for (QChar c : text)
        if (c.isSpace())
            return false;
    return true;
}

bool isPath(const QString& text)
{
    for (QChar c : text)
        if (isLineBreak(c))
            return false;
    const bool start = beginsWith(text, QLatin1String("/")) || beginsWith(text, QLatin1String("~/"))
        || beginsWith(text, QLatin1String("file://")) || found(patterns().drive, text);
    return start && !beginsWith(text, QLatin1String("//")) && !beginsWith(text, QLatin1String("/*"));
}

bool isColor(const QString& text)
{
    return found(patterns().hexColor, text) || found(patterns().functionColor, text);
}

bool isPhone(const QString& text)
{
    qsizetype numerals = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::isNumber(c) && ++numerals > 15)
            return false;
    }
    if (numerals < 7 || !found(patterns().phone, text))
        return false;
    if (text.startsWith(QLatin1Char('+')))
        return true;
    if (!text.startsWith(QLatin1Char('0')))
        return false;
    for (QChar c : text)
        if (c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('/')
            || c == QLatin1Char('-'))
            return true;
    return false;
}

bool isCode(const QString& text)
{
    return containsThreeBackticks(text) || found(patterns().code, text);
}

} // namespace

QString rawValue(ClipKind kind)
{
    switch (kind) {
    case ClipKind::all:
        return QStringLiteral("Alle");
    case ClipKind::pinned:
        return QStringLiteral("Favoriten");
    case ClipKind::text:
        return QStringLiteral("Text");
    case ClipKind::links:
        return QStringLiteral("Links");
    case ClipKind::emails:
        return QStringLiteral("E-Mails");
    case ClipKind::phones:
        return QStringLiteral("Telefon");
    case ClipKind::numbers:
        return QStringLiteral("Zahlen");
    case ClipKind::paths:
        return QStringLiteral("Dateipfade");
    case ClipKind::colors:
        return QStringLiteral("Farben");
    case ClipKind::code:
        return QStringLiteral("Code");
    }
    return {};
}

std::optional<ClipKind> clipKindFromRawValue(const QString& raw)
{
    for (ClipKind kind : kAllClipKinds)
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

ClipKind classify(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (isLink(trimmed))
        return ClipKind::links;
    if (found(patterns().email, trimmed))
        return ClipKind::emails;
    if (isPath(trimmed))
        return ClipKind::paths;
    if (isColor(trimmed))
        return ClipKind::colors;
    if (isPhone(trimmed))
        return ClipKind::phones;
    if (found(patterns().number, trimmed))
        return ClipKind::numbers;
    if (isCode(trimmed))
        return ClipKind::code;
    return ClipKind::text;
}

bool matches(ClipKind filter, const QString& text, bool pinned)
{
    switch (filter) {
    case ClipKind::all:
        return true;
    case ClipKind::pinned:
        return pinned;
    default:
        return classify(text) == filter;
    }
}

} // namespace kestrum
