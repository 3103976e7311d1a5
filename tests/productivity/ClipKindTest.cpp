// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ClipKind.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kestrum;

namespace {

struct Case {
    const char* name;
    QString text;
    ClipKind kind;
};

QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

const QList<Case>& cases()
{
    static const QList<Case> table = {
        // The checks of the self-test, in its order.
        {"https URL with a path", u(u"https://example.com/docs/start"), ClipKind::links},
        {"the URL followed by words", u(u"https://example.com/docs/start mit Text"), ClipKind::text},
        {"six hex digits", u(u"#ff0022"), ClipKind::colors},
        {"two hex digits", u(u"#12"), ClipKind::text},
        {"let statement", u(u"let value = 3"), ClipKind::code},
        {"plain note", u(u"Eine normale Notiz"), ClipKind::text},
        {"e-mail with a plus tag", u(u"anna+notiz@example.org"), ClipKind::emails},
        {"e-mail after a word and a colon", u(u"Kontakt: anna@example.org"), ClipKind::text},
        {"international phone", u(u"+49 30 1234567"), ClipKind::phones},
        {"national phone with a slash", u(u"030 / 1234567"), ClipKind::phones},
        {"eight plain digits", u(u"12345678"), ClipKind::numbers},
        {"signed decimal with a comma", u(u"-12,50"), ClipKind::numbers},
        {"percent", u(u"42%"), ClipKind::numbers},
        {"date", u(u"2026-09-20"), ClipKind::text},
        {"absolute path with a blank", u(u"/Users/test/My File.txt"), ClipKind::paths},
        {"home path", u(u"~/Downloads"), ClipKind::paths},
        {"drive path", u(u"C:\\Users\\Test\\file.txt"), ClipKind::paths},
        {"line comment", u(u"// a comment"), ClipKind::text},
        {"two path lines", u(u"/one\n/two"), ClipKind::text},
        {"plain e-mail", u(u"anna@example.org"), ClipKind::emails},
        {"bare https URL", u(u"https://example.com"), ClipKind::links},

        // Links.
        {"scheme in capitals", u(u"HTTPS://EXAMPLE.COM/X"), ClipKind::links},
        {"http with port, query and fragment", u(u"http://example.com:8080/a?b=1#c"), ClipKind::links},
        {"other scheme", u(u"ftp://example.com/file"), ClipKind::text},
        {"no host", u(u"https:///path"), ClipKind::text},
        {"no authority", u(u"https:example.com"), ClipKind::text},
        {"URL with a tab inside", u(u"https://example.com/a\tb"), ClipKind::text},
        {"mail link", u(u"mailto:anna@example.org"), ClipKind::text},

        // E-mails.
        {"capital letters", u(u"ANNA@EXAMPLE.ORG"), ClipKind::emails},
        {"no dot in the domain", u(u"anna@localhost"), ClipKind::text},
        {"trailing dot", u(u"anna@example.org."), ClipKind::text},
        {"label ending in a hyphen", u(u"anna@example-.org"), ClipKind::text},
        {"two addresses", u(u"anna@example.org bert@example.org"), ClipKind::text},

        // Paths.
        {"file URL", u(u"file:///etc/hosts"), ClipKind::paths},
        {"drive with a slash", u(u"D:/data"), ClipKind::paths},
        {"drive without a separator", u(u"D:data"), ClipKind::text},
        {"network share", u(u"//server/share"), ClipKind::text},
        {"block comment", u(u"/* note */"), ClipKind::text},
        {"path lines split by CR LF", u(u"/one\r\n/two"), ClipKind::text},
        {"path lines split by a line separator", u(u"/one\u2028/two"), ClipKind::text},
        {"slash carrying a combining mark", u(u"/\u0301tmp"), ClipKind::text},

        // Colours.
        {"three hex digits", u(u"#FFF"), ClipKind::colors},
        {"four hex digits", u(u"#ffff"), ClipKind::colors},
        {"eight hex digits", u(u"#11223344"), ClipKind::colors},
        {"five hex digits", u(u"#12345"), ClipKind::text},
        {"not hex", u(u"#GGGGGG"), ClipKind::text},
        {"rgb", u(u"rgb(255, 0, 0)"), ClipKind::colors},
        {"hsla with percent and slash", u(u"hsla(120 50% 50% / 0.5)"), ClipKind::colors},
        {"rgb in capitals", u(u"RGB(255, 0, 0)"), ClipKind::text},
        {"empty rgb", u(u"rgb()"), ClipKind::text},

        // Phones and numbers.
        {"phone with brackets and a hyphen", u(u"+49 (30) 123-4567"), ClipKind::phones},
        {"leading zero without separators", u(u"0301234567"), ClipKind::numbers},
        {"too few digits for a phone", u(u"+491234"), ClipKind::numbers},
        {"sixteen digits", u(u"0123456789012345"), ClipKind::numbers},
        {"sixteen digits with blanks", u(u"+49 123 456 789 012 34"), ClipKind::text},
        {"Arabic-Indic digits", u(u"+\u0664\u0669 \u0663\u0660 \u0661\u0662\u0663\u0664\u0665\u0666\u0667"),
            ClipKind::text},
        {"decimal without integer part", u(u".5"), ClipKind::numbers},
        {"signed decimal with a point", u(u"+3.14"), ClipKind::numbers},
        {"thousands separator", u(u"1.000,50"), ClipKind::text},
        {"blank before percent", u(u"42 %"), ClipKind::text},

        // Code.
        {"three backticks", u(u"Siehe ```swift``` oben"), ClipKind::code},
        {"backticks that carry a combining mark", u(u"``\u0060\u0301"), ClipKind::text},
        {"canonical backticks", u(u"\u1FEF\u1FEF\u1FEF"), ClipKind::code},
        {"markup", u(u"<div class=\"a\">"), ClipKind::code},
        {"closing tag on a later line", u(u"Text\n  </p>"), ClipKind::code},
        {"JSON object", u(u"{\"a\": 1}"), ClipKind::code},
        {"indented def", u(u"Notiz\n    def run():"), ClipKind::code},
        {"SELECT at the end of a line", u(u"SELECT\nname FROM t"), ClipKind::code},
        {"SELECT before CR LF", u(u"SELECT\r\nname FROM t"), ClipKind::text},
        {"keyword in small letters", u(u"select * from t"), ClipKind::text},
        {"keyword without its blank", u(u"letter"), ClipKind::text},
        {"less-than before a blank", u(u"< 3"), ClipKind::text},
        {"keyword line after CR", u(u"Notiz\rlet a = 1"), ClipKind::code},
        {"keyword line after NEL", u(u"Notiz\u0085let a = 1"), ClipKind::code},
        {"keyword line after a paragraph separator", u(u"Notiz\u2029{"), ClipKind::code},
        {"Unicode blanks before a keyword", u(u"Notiz\n\u00A0\u3000const a = 1"), ClipKind::code},
        {"Mongolian vowel separator is no blank", u(u"Notiz\n\u180Elet a = 1"), ClipKind::text},
        {"keyword in the middle of a line", u(u"Ich let dich"), ClipKind::text},

        // Surrounding white space and line breaks.
        {"colour with blanks and a line feed", u(u"  #ff0022\n"), ClipKind::colors},
        {"URL with CR LF", u(u"\r\nhttps://example.com/x\r\n"), ClipKind::links},
        {"e-mail with tabs", u(u"\tanna@example.org\t"), ClipKind::emails},
        {"number with no-break spaces", u(u"\u00A042\u00A0"), ClipKind::numbers},
        {"path with a trailing line feed", u(u"~/Downloads\n"), ClipKind::paths},
        {"code keyword after leading lines", u(u"\n\n  let a = 1  \n"), ClipKind::code},
        {"empty", QString(), ClipKind::text},
        {"blanks only", u(u"  \n\t "), ClipKind::text},
    };
    return table;
}

TEST(ClipKind, ClassifiesByTheFirstRuleThatHolds)
{
    for (const Case& c : cases())
        EXPECT_EQ(rawValue(classify(c.text)), rawValue(c.kind)) << c.name;
}

TEST(ClipKind, KindFiltersPassExactlyTheirClassification)
{
    for (const Case& c : cases()) {
        for (ClipKind filter : kAllClipKinds) {
            if (filter == ClipKind::all || filter == ClipKind::pinned)
                continue;
            EXPECT_EQ(matches(filter, c.text, false), filter == c.kind)
                << c.name << " / " << rawValue(filter).toStdString();
            EXPECT_EQ(matches(filter, c.text, true), filter == c.kind)
                << c.name << " / " << rawValue(filter).toStdString();
        }
    }
}

TEST(ClipKind, AllAndPinnedIgnoreTheText)
{
    for (const Case& c : cases()) {
        EXPECT_TRUE(matches(ClipKind::all, c.text, false)) << c.name;
        EXPECT_TRUE(matches(ClipKind::all, c.text, true)) << c.name;
        EXPECT_FALSE(matches(ClipKind::pinned, c.text, false)) << c.name;
        EXPECT_TRUE(matches(ClipKind::pinned, c.text, true)) << c.name;
    }
    EXPECT_TRUE(matches(ClipKind::numbers, QStringLiteral("42%"), false));
    EXPECT_FALSE(matches(ClipKind::numbers, QStringLiteral("Eine normale Notiz"), false));
}

TEST(ClipKind, TitlesInChipOrderAndExactLookup)
{
    QStringList titles;
    for (ClipKind kind : kAllClipKinds) {
        titles << rawValue(kind);
        EXPECT_EQ(clipKindFromRawValue(rawValue(kind)), kind);
    }
    EXPECT_EQ(titles,
        QStringList(
            {"Alle", "Favoriten", "Text", "Links", "E-Mails", "Telefon", "Zahlen", "Dateipfade", "Farben", "Code"}));
    for (const char* other : {"alle", "Alle ", "", "E-mails", "Farbe"})
        EXPECT_FALSE(clipKindFromRawValue(QString::fromUtf8(other)).has_value()) << other;
}

// Texts reach 99,999 bytes; a regular expression that gave up on such a text would change its kind.
TEST(ClipKind, LongTextsKeepTheirKind)
{
    const qsizetype n = 99'990;
    struct Long {
        const char* name;
        QString text;
        ClipKind kind;
    };
    const Long longs[] = {
        {"digits", QString(n, QLatin1Char('7')), ClipKind::numbers},
        {"e-mail", QString(n, QLatin1Char('a')) + QStringLiteral("@example.org"), ClipKind::emails},
        {"almost an e-mail", QString(n, QLatin1Char('a')) + QStringLiteral("@example.org!"), ClipKind::text},
        {"domain of many labels", QStringLiteral("a@") + QStringLiteral("b-c.").repeated(n / 4) + QStringLiteral("de"),
            ClipKind::emails},
        {"one long domain label", QStringLiteral("a@") + QString(n, QLatin1Char('b')) + QStringLiteral(".de"),
            ClipKind::emails},
        {"many labels, the last ending in a hyphen",
            QStringLiteral("a@") + QStringLiteral("b-c.").repeated(n / 4) + QStringLiteral("de-"), ClipKind::text},
        {"colour function", QStringLiteral("rgb(") + QStringLiteral("1,").repeated(n / 2) + QStringLiteral(")"),
            ClipKind::colors},
        {"path", QStringLiteral("/") + QStringLiteral("dir/").repeated(n / 4), ClipKind::paths},
        {"code on the last line", QStringLiteral("Zeile\n").repeated(n / 6) + QStringLiteral("let a = 1"),
            ClipKind::code},
        {"blank lines only before words", QStringLiteral(" \n").repeated(n / 2) + QStringLiteral("Wort"),
            ClipKind::text},
        {"backticks at the end", QString(n, QLatin1Char('x')) + QStringLiteral("```"), ClipKind::code},
    };
    for (const Long& l : longs)
        EXPECT_EQ(rawValue(classify(l.text)), rawValue(l.kind)) << l.name;
}

} // namespace
