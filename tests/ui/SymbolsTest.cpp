// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Symbols.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolButton.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace kestrum;
using namespace Qt::StringLiterals;

namespace {

// Every symbol the designed views name, also those that only a rule picks (weather by code and
// time of day, transport buttons, capture kinds, permission states).
const QStringList kDesignedSymbols = {
    // Panel chrome, tabs and the status row.
    QStringLiteral("pin"),
    QStringLiteral("pin.fill"),
    QStringLiteral("menubar.rectangle"),
    QStringLiteral("camera.viewfinder"),
    QStringLiteral("slider.horizontal.3"),
    QStringLiteral("rectangle.compress.vertical"),
    QStringLiteral("ellipsis"),
    QStringLiteral("xmark"),
    QStringLiteral("square.grid.2x2"),
    QStringLiteral("magnifyingglass"),
    QStringLiteral("tray"),
    QStringLiteral("doc.on.clipboard"),
    QStringLiteral("note.text"),
    QStringLiteral("square.stack.3d.up"),
    QStringLiteral("command"),
    QStringLiteral("battery.100percent.bolt"),
    QStringLiteral("battery.75percent"),
    QStringLiteral("rectangle.topthird.inset.filled"),
    // Home cards: hardware, focus timer, shelf, clipboard history, mini mode, notices.
    QStringLiteral("mic"),
    QStringLiteral("mic.slash"),
    QStringLiteral("speaker.slash"),
    QStringLiteral("timer"),
    QStringLiteral("arrow.counterclockwise"),
    QStringLiteral("pause.fill"),
    QStringLiteral("play.fill"),
    QStringLiteral("plus"),
    QStringLiteral("tray.and.arrow.down"),
    QStringLiteral("folder"),
    QStringLiteral("airplayaudio"),
    QStringLiteral("pause.circle"),
    QStringLiteral("play.circle"),
    QStringLiteral("trash"),
    QStringLiteral("arrow.up.left.and.arrow.down.right"),
    QStringLiteral("hand.raised"),
    QStringLiteral("bell.badge"),
    QStringLiteral("plus.circle"),
    // Music.
    QStringLiteral("music.note"),
    QStringLiteral("waveform"),
    QStringLiteral("gobackward.30"),
    QStringLiteral("gobackward.10"),
    QStringLiteral("backward.end.fill"),
    QStringLiteral("forward.end.fill"),
    QStringLiteral("goforward.10"),
    QStringLiteral("goforward.30"),
    // Menu bar apps.
    QStringLiteral("chevron.left"),
    // Weather.
    QStringLiteral("sun.max.fill"),
    QStringLiteral("moon.stars.fill"),
    QStringLiteral("cloud.sun.fill"),
    QStringLiteral("cloud.moon.fill"),
    QStringLiteral("cloud.fill"),
    QStringLiteral("cloud.fog.fill"),
    QStringLiteral("cloud.rain.fill"),
    QStringLiteral("cloud.snow.fill"),
    QStringLiteral("cloud.bolt.rain.fill"),
    QStringLiteral("cloud"),
    QStringLiteral("location"),
    QStringLiteral("arrow.clockwise"),
    QStringLiteral("chevron.right"),
    // Capture and camera mirror.
    QStringLiteral("camera"),
    QStringLiteral("record.circle"),
    QStringLiteral("stop.circle"),
    QStringLiteral("person.crop.rectangle"),
    // Setup and settings.
    QStringLiteral("checkmark.circle"),
    QStringLiteral("checkmark.circle.fill"),
    QStringLiteral("circle.dashed"),
    QStringLiteral("rectangle.dashed"),
    QStringLiteral("cursorarrow"),
};

// --- A small scanner for the symbol names that the sources use (the rule in Symbols.h).

struct Token {
    enum Kind { ident, string, number, punct };
    Kind kind;
    QString text; // a string's contents without quotes, prefix or suffix
    int line;
};

std::vector<Token> tokenize(const QString& src)
{
    std::vector<Token> tokens;
    const qsizetype n = src.size();
    qsizetype i = 0;
    int line = 1;
    bool lineStart = true;
    const auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    const auto readQuoted = [&](QChar quote) {
        QString text;
        ++i;
        while (i < n && src[i] != quote) {
            if (src[i] == u'\\' && i + 1 < n) {
                text += src[i];
                ++i;
            }
            if (src[i] == u'\n')
                ++line;
            text += src[i];
            ++i;
        }
        ++i;
        while (i < n && isIdent(src[i])) // a user-defined literal's suffix
            ++i;
        return text;
    };
    while (i < n) {
        const QChar c = src[i];
        if (c == u'\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'#' && lineStart) { // a preprocessor line, with its continuations
            while (i < n && !(src[i] == u'\n' && src[i - 1] != u'\\')) {
                if (src[i] == u'\n')
                    ++line;
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (src.mid(i, 2) == u"//") {
            while (i < n && src[i] != u'\n')
                ++i;
            continue;
        }
        if (src.mid(i, 2) == u"/*") {
            const qsizetype end = src.indexOf(u"*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(src.mid(i, stop - i).count(u'\n'));
            i = stop;
            continue;
        }
        if (c == u'"') {
            const int at = line;
            tokens.push_back({Token::string, readQuoted(u'"'), at});
            continue;
        }
        if (c == u'\'') {
            readQuoted(u'\'');
            tokens.push_back({Token::number, QString(), line});
            continue;
        }
        if (c.isDigit()) {
            while (i < n && (isIdent(src[i]) || src[i] == u'.' || src[i] == u'\''))
                ++i;
            tokens.push_back({Token::number, QString(), line});
            continue;
        }
        if (isIdent(c)) {
            const qsizetype start = i;
            while (i < n && isIdent(src[i]))
                ++i;
            const QString word = src.mid(start, i - start);
            static const QSet<QString> prefixes
                = {u"u8"_s, u"u"_s, u"U"_s, u"L"_s, u"R"_s, u"u8R"_s, u"uR"_s, u"UR"_s, u"LR"_s};
            if (i < n && src[i] == u'"' && prefixes.contains(word)) {
                const int at = line;
                if (word.endsWith(u'R')) { // R"delim( ... )delim"
                    const qsizetype open = src.indexOf(u'(', i);
                    const QString close = u')' + src.mid(i + 1, open - i - 1) + u'"';
                    const qsizetype end = src.indexOf(close, open);
                    const QString text = src.mid(open + 1, end - open - 1);
                    line += int(text.count(u'\n'));
                    i = end + close.size();
                    tokens.push_back({Token::string, text, at});
                } else {
                    tokens.push_back({Token::string, readQuoted(u'"'), at});
                }
                continue;
            }
            tokens.push_back({Token::ident, word, line});
            continue;
        }
        tokens.push_back({Token::punct, QString(c), line});
        ++i;
    }
    return tokens;
}

struct Use {
    QString name;
    QString where; // file:line
};

class SymbolScan {
public:
    // Adds a file's tokens; the rules see every file, since a callable declared in one header is
    // called from many sources.
    void add(const QString& where, const QString& source) { m_files.push_back({where, tokenize(source)}); }

    std::vector<Use> uses()
    {
        m_uses.clear();
        std::set<Callable> callables = {{u"symbol"_s, 0, 1, 3}, {u"symbolPixmap"_s, 0, 3, 4}};
        std::map<QString, std::pair<int, int>> rowTypes; // type -> (field index, field count)
        for (const File& f : m_files)
            learn(f.tokens, callables, rowTypes);
        for (const File& f : m_files)
            collect(f, callables, rowTypes);
        return m_uses;
    }

private:
    struct File {
        QString where;
        std::vector<Token> tokens;
    };
    using Tokens = std::vector<Token>;
    // A function, constructor or lambda with a parameter named `symbol`, and how many arguments
    // a call of it takes, so that a call of another function of the same name does not count.
    struct Callable {
        QString name;
        int index;
        int minArgs;
        int maxArgs;
        bool operator<(const Callable& o) const
        {
            return std::tie(name, index, minArgs, maxArgs) < std::tie(o.name, o.index, o.minArgs, o.maxArgs);
        }
    };

    static bool is(const Tokens& t, size_t i, QStringView text)
    {
        return i < t.size() && t[i].kind != Token::string && t[i].text == text;
    }

    // The index of the bracket that closes the one at `open`, or t.size().
    static size_t closing(const Tokens& t, size_t open)
    {
        const QString o = t[open].text;
        const QString c = o == u"(" ? u")"_s : o == u"[" ? u"]"_s : u"}"_s;
        int depth = 0;
        for (size_t i = open; i < t.size(); ++i) {
            if (is(t, i, o))
                ++depth;
            else if (is(t, i, c) && --depth == 0)
                return i;
        }
        return t.size();
    }

    // The comma-separated parts inside the bracket at `open`, as [begin, end) ranges.
    static std::vector<std::pair<size_t, size_t>> parts(const Tokens& t, size_t open)
    {
        std::vector<std::pair<size_t, size_t>> result;
        const size_t end = closing(t, open);
        size_t begin = open + 1;
        int depth = 0;
        for (size_t i = open + 1; i < end; ++i) {
            if (is(t, i, u"(") || is(t, i, u"[") || is(t, i, u"{"))
                ++depth;
            else if (is(t, i, u")") || is(t, i, u"]") || is(t, i, u"}"))
                --depth;
            else if (depth == 0 && is(t, i, u",")) {
                result.emplace_back(begin, i);
                begin = i + 1;
            }
        }
        if (begin < end)
            result.emplace_back(begin, end);
        return result;
    }

    // Whether a parameter declaration is named `symbol`: a type, then the name, then maybe a
    // default. A call's bare argument `symbol` has no type before it.
    static bool declaresSymbol(const Tokens& t, size_t begin, size_t end)
    {
        for (size_t i = begin; i < end; ++i) {
            if (is(t, i, u"="))
                end = i;
        }
        return end >= begin + 2 && is(t, end - 1, u"symbol")
            && (t[end - 2].kind == Token::ident || is(t, end - 2, u"&") || is(t, end - 2, u"*")
                || is(t, end - 2, u">"));
    }

    static void learn(const Tokens& t, std::set<Callable>& callables, std::map<QString, std::pair<int, int>>& rowTypes)
    {
        for (size_t i = 1; i < t.size(); ++i) {
            // Functions, constructors and lambdas with a parameter named `symbol`.
            if (is(t, i, u"(")) {
                QString name;
                if (t[i - 1].kind == Token::ident) {
                    name = t[i - 1].text;
                } else if (is(t, i - 1, u"]")) { // name = [captures](...)
                    size_t open = i - 1;
                    for (int depth = 0; open > 0; --open) {
                        if (is(t, open, u"]"))
                            ++depth;
                        else if (is(t, open, u"[") && --depth == 0)
                            break;
                    }
                    if (open >= 2 && is(t, open - 1, u"=") && t[open - 2].kind == Token::ident)
                        name = t[open - 2].text;
                }
                if (name.isEmpty())
                    continue;
                const auto ps = parts(t, i);
                int required = 0;
                for (const auto& [begin, end] : ps) {
                    if (std::none_of(t.begin() + long(begin), t.begin() + long(end),
                            [](const Token& tok) { return tok.kind == Token::punct && tok.text == u"="; }))
                        ++required;
                }
                for (size_t p = 0; p < ps.size(); ++p) {
                    if (declaresSymbol(t, ps[p].first, ps[p].second))
                        callables.insert({name, int(p), required, int(ps.size())});
                }
            }
            // Row types with a field named `symbol`.
            if ((is(t, i - 1, u"struct") || is(t, i - 1, u"class")) && t[i].kind == Token::ident
                && is(t, i + 1, u"{")) {
                const size_t end = closing(t, i + 1);
                int fields = 0;
                int symbolField = -1;
                size_t begin = i + 2;
                int depth = 0;
                for (size_t k = i + 2; k < end; ++k) {
                    if (is(t, k, u"{") || is(t, k, u"("))
                        ++depth;
                    else if (is(t, k, u"}") || is(t, k, u")"))
                        --depth;
                    else if (depth == 0 && is(t, k, u":") && !is(t, k + 1, u":") && !is(t, k - 1, u":"))
                        begin = k + 1; // after public: and the like
                    else if (depth == 0 && is(t, k, u";")) {
                        bool field = k > begin;
                        size_t last = k;
                        for (size_t m = begin; m < k; ++m) {
                            if (is(t, m, u"(") || is(t, m, u"using") || is(t, m, u"static") || is(t, m, u"friend")
                                || is(t, m, u"typedef"))
                                field = false;
                            if (last == k && (is(t, m, u"=") || is(t, m, u"{")))
                                last = m;
                        }
                        if (field) {
                            if (is(t, last - 1, u"symbol"))
                                symbolField = fields;
                            ++fields;
                        }
                        begin = k + 1;
                    }
                }
                if (symbolField >= 0)
                    rowTypes[t[i].text] = {symbolField, fields};
            }
        }
    }

    void strings(const File& f, size_t begin, size_t end)
    {
        for (size_t i = begin; i < end && i < f.tokens.size(); ++i) {
            if (f.tokens[i].kind == Token::string)
                m_uses.push_back({f.tokens[i].text, f.where + u':' + QString::number(f.tokens[i].line)});
        }
    }

    // Rows of a table: brace groups with one part per field; the `symbol` field's strings.
    void rows(const File& f, size_t open, std::pair<int, int> field)
    {
        const Tokens& t = f.tokens;
        const size_t end = closing(t, open);
        for (size_t i = open; i < end; ++i) {
            if (!is(t, i, u"{"))
                continue;
            const auto ps = parts(t, i);
            for (size_t p = 0; p < ps.size(); ++p) {
                const bool designated = is(t, ps[p].first, u".") && is(t, ps[p].first + 1, u"symbol");
                const bool positional = int(ps.size()) == field.second && int(p) == field.first
                    && !is(t, ps[p].first, u"{") && !is(t, ps[p].first, u".");
                if (designated || positional)
                    strings(f, ps[p].first, ps[p].second);
            }
        }
    }

    void collect(
        const File& f, const std::set<Callable>& callables, const std::map<QString, std::pair<int, int>>& rowTypes)
    {
        const Tokens& t = f.tokens;
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i].kind != Token::ident)
                continue;
            const QString& word = t[i].text;
            // Calls of symbol-taking callables: the strings of the symbol argument.
            if (is(t, i + 1, u"(")) {
                const auto ps = parts(t, i + 1);
                const int args = int(ps.size());
                for (const Callable& c : callables) {
                    if (c.name == word && c.index < args && args >= c.minArgs && args <= c.maxArgs)
                        strings(f, ps[size_t(c.index)].first, ps[size_t(c.index)].second);
                }
            }
            // Functions named ...Symbol: the strings of their return statements.
            if (word.endsWith(u"Symbol") && is(t, i + 1, u"(")) {
                size_t k = closing(t, i + 1) + 1;
                while (k < t.size() && t[k].kind == Token::ident) // const, noexcept, override
                    ++k;
                if (is(t, k, u"{")) {
                    const size_t end = closing(t, k);
                    for (size_t r = k; r < end; ++r) {
                        if (is(t, r, u"return")) {
                            size_t semi = r;
                            while (semi < end && !is(t, semi, u";"))
                                ++semi;
                            strings(f, r, semi);
                        }
                    }
                }
            }
            // Variables and tables named ...Symbol...: the strings of their initialiser.
            if (word.contains(u"symbol", Qt::CaseInsensitive)) {
                size_t k = i + 1;
                if (is(t, k, u"["))
                    k = closing(t, k) + 1;
                if (is(t, k, u"=") && !is(t, k + 1, u"=") && !is(t, i - 1, u".") && !is(t, i - 1, u">")) {
                    // Up to the end of the statement, or of the default argument.
                    size_t end = k;
                    for (int depth = 0; end < t.size(); ++end) {
                        if (is(t, end, u"{") || is(t, end, u"(") || is(t, end, u"["))
                            ++depth;
                        else if (is(t, end, u"}") || is(t, end, u")") || is(t, end, u"]")) {
                            if (--depth < 0)
                                break;
                        } else if (depth == 0 && (is(t, end, u";") || is(t, end, u",")))
                            break;
                    }
                    strings(f, k, end);
                } else if (is(t, k, u"{") && i > 0 && (t[i - 1].kind == Token::ident || is(t, i - 1, u">"))
                    && !is(t, i - 1, u"struct") && !is(t, i - 1, u"class") && !is(t, i - 1, u"namespace")) {
                    strings(f, k, closing(t, k));
                }
            }
            // Tables of rows with a `symbol` field.
            const auto row = rowTypes.find(word);
            if (row != rowTypes.end() && !(i > 0 && (is(t, i - 1, u"struct") || is(t, i - 1, u"class")))) {
                for (size_t k = i + 1; k < t.size(); ++k) {
                    if (is(t, k, u"{")) {
                        rows(f, k, row->second);
                        break;
                    }
                    if (is(t, k, u";") || is(t, k, u"(") || is(t, k, u")") || (is(t, k, u"=") && !is(t, k + 1, u"{"))
                        || (is(t, k, u":") && !is(t, k + 1, u":") && !is(t, k - 1, u":")))
                        break;
                }
            }
        }
    }

    std::vector<File> m_files;
    std::vector<Use> m_uses;
};

QStringList scannedNames(const QString& source)
{
    SymbolScan scan;
    scan.add(u"fixture.cpp"_s, source);
    QStringList names;
    for (const Use& use : scan.uses())
        names.append(use.name);
    names.sort();
    return names;
}

// --- Pixels

QImage rendered(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

struct Coverage {
    int visible = 0; // pixels with any alpha
    int solid = 0; // pixels at least half as opaque as the tint
    int maxAlpha = 0;
    int wrong = 0; // pixels of another colour than the tint, or more opaque than it
};

Coverage coverage(const QImage& image, const QColor& tint)
{
    Coverage c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            const int alpha = qAlpha(px);
            if (alpha == 0)
                continue;
            ++c.visible;
            c.maxAlpha = std::max(c.maxAlpha, alpha);
            if (2 * alpha >= tint.alpha())
                ++c.solid;
            // Edge pixels carry the tint premultiplied; reading them back rounds by up to 255/alpha.
            const int slack = 1 + 255 / alpha;
            if (alpha > tint.alpha() + 1 || qAbs(qRed(px) - tint.red()) > slack
                || qAbs(qGreen(px) - tint.green()) > slack || qAbs(qBlue(px) - tint.blue()) > slack)
                ++c.wrong;
        }
    }
    return c;
}

} // namespace

// --- The table and its drawings

TEST(Symbols, TableNamesAreSortedAndEachHasAFile)
{
    const QStringList names = kit::symbolNames();
    ASSERT_FALSE(names.isEmpty());
    QStringList sorted = names;
    sorted.sort();
    sorted.removeDuplicates();
    EXPECT_EQ(names, sorted);
    for (const QString& name : names) {
        EXPECT_TRUE(kit::hasSymbol(name)) << name.toStdString();
        EXPECT_TRUE(kit::symbolFile(name).startsWith(u":/symbols/")) << name.toStdString();
    }
}

TEST(Symbols, EveryEntryIsABundledDrawingThatParses)
{
    for (const QString& name : kit::symbolNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString file = kit::symbolFile(name);
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        QSvgRenderer svg(file);
        ASSERT_TRUE(svg.isValid());
        // Square boxes, so that every symbol fills the square it is given the same way.
        const QRectF box = svg.viewBoxF();
        EXPECT_FALSE(box.isEmpty());
        EXPECT_EQ(box.width(), box.height());
    }
}

TEST(Symbols, EveryBundledDrawingIsInTheTableAndTheResources)
{
    QStringList inTable;
    for (const QString& name : kit::symbolNames())
        inTable.append(QFileInfo(kit::symbolFile(name)).fileName());
    inTable.sort();
    inTable.removeDuplicates();
    // entryList sorts by name.
    const QStringList inResources = QDir(u":/symbols"_s).entryList({u"*.svg"_s}, QDir::Files);
    const QStringList inFolder
        = QDir(QStringLiteral(KESTRUM_SOURCE_DIR "/resources/symbols")).entryList({u"*.svg"_s}, QDir::Files);
    EXPECT_EQ(inResources, inTable) << "drawings in the resources but not in the table, or the other way round";
    EXPECT_EQ(inFolder, inResources) << "drawings in resources/symbols not listed in resources.qrc";
}

TEST(Symbols, RendersInExactlyTheTintAtEverySize)
{
    struct Case {
        int px;
        qreal dpr;
    };
    const Case cases[] = {{11, 1.0}, {14, 1.0}, {14, 2.0}, {18, 1.0}, {27, 1.0}, {27, 2.0}, {48, 1.0}, {13, 1.5}};
    const QColor tints[] = {kit::accent(), QColor(Qt::black), kit::orange(), kit::white(0.7)};
    for (const QString& name : kit::symbolNames()) {
        for (const Case& c : cases) {
            for (const QColor& tint : tints) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 px x %3 in %4")
                                 .arg(name)
                                 .arg(c.px)
                                 .arg(c.dpr)
                                 .arg(tint.name(QColor::HexArgb))
                                 .toStdString());
                const QPixmap pixmap = kit::symbolPixmap(name, tint, c.px, c.dpr);
                ASSERT_FALSE(pixmap.isNull());
                const int device = qRound(c.px * c.dpr);
                EXPECT_EQ(pixmap.size(), QSize(device, device));
                EXPECT_EQ(pixmap.devicePixelRatio(), c.dpr);
                const Coverage cover = coverage(rendered(pixmap), tint);
                // A shape, not a speck, a haze or a filled square, all in the tint.
                EXPECT_GE(cover.visible, device * device / 20);
                EXPECT_LE(cover.solid, device * device * 8 / 10);
                EXPECT_GE(cover.maxAlpha, tint.alpha() * 3 / 4);
                EXPECT_EQ(cover.wrong, 0);
            }
        }
    }
}

TEST(Symbols, IconCarriesOneAndTwoTimesPixmaps)
{
    const QIcon icon = kit::symbol(u"pin.fill"_s, kit::accent(), 22);
    ASSERT_FALSE(icon.isNull());
    for (const qreal dpr : {1.0, 2.0}) {
        const QPixmap pixmap = icon.pixmap(QSize(22, 22), dpr);
        EXPECT_EQ(pixmap.size(), QSize(22, 22) * dpr) << dpr;
        EXPECT_EQ(pixmap.devicePixelRatio(), dpr);
        const Coverage cover = coverage(rendered(pixmap), kit::accent());
        EXPECT_EQ(cover.maxAlpha, 255);
        EXPECT_EQ(cover.wrong, 0);
    }
}

TEST(Symbols, UnknownNameIsNullAndWarnedOnce)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
              if (type == QtWarningMsg)
                  warnings.append(message);
          });
    const QString unknown = u"no.such.symbol"_s;
    EXPECT_FALSE(kit::hasSymbol(unknown));
    EXPECT_TRUE(kit::symbolFile(unknown).isEmpty());
    EXPECT_TRUE(kit::symbolPixmap(unknown, kit::accent(), 14).isNull());
    EXPECT_TRUE(kit::symbol(unknown, kit::accent(), 14).isNull());
    EXPECT_TRUE(kit::symbolPixmap(unknown, kit::grey(), 20, 2.0).isNull());
    EXPECT_TRUE(kit::symbolPixmap(u"also.unknown"_s, kit::grey(), 20).isNull());
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(unknown));
    EXPECT_TRUE(warnings[1].contains(u"also.unknown"));
    // Known names warn never; a size of nothing draws nothing.
    EXPECT_TRUE(kit::symbolPixmap(u"pin"_s, kit::grey(), 0).isNull());
}

TEST(Symbols, RepeatedRequestsShareOnePixmap)
{
    const QPixmap first = kit::symbolPixmap(u"trash"_s, kit::grey(), 14, 2.0);
    EXPECT_EQ(kit::symbolPixmap(u"trash"_s, kit::grey(), 14, 2.0).cacheKey(), first.cacheKey());
    // Anything that changes the pixels is another entry.
    EXPECT_NE(kit::symbolPixmap(u"trash"_s, kit::accent(), 14, 2.0).cacheKey(), first.cacheKey());
    EXPECT_NE(kit::symbolPixmap(u"trash"_s, kit::grey(), 15, 2.0).cacheKey(), first.cacheKey());
    EXPECT_NE(kit::symbolPixmap(u"trash"_s, kit::grey(), 14, 1.0).cacheKey(), first.cacheKey());
    EXPECT_NE(kit::symbolPixmap(u"tray"_s, kit::grey(), 14, 2.0).cacheKey(), first.cacheKey());
    QColor translucent = kit::grey();
    translucent.setAlphaF(0.4f);
    EXPECT_NE(kit::symbolPixmap(u"trash"_s, translucent, 14, 2.0).cacheKey(), first.cacheKey());
}

TEST(Symbols, EveryDesignedSymbolIsInTheTable)
{
    QStringList missing;
    for (const QString& name : kDesignedSymbols) {
        if (!kit::hasSymbol(name))
            missing.append(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", ").toStdString();
}

// --- The source scan

TEST(SymbolScan, FindsTheNamesInEachPlaceTheRuleAllows)
{
    struct Case {
        const char* what;
        const char* source;
        QStringList names;
    };
    const Case cases[] = {
        {"kit calls, wrapped or plain, with a ternary",
            R"(void f() { kit::symbol(QStringLiteral("a.one"), tint, 3);
               label->setPixmap(kit::symbolPixmap(on ? u"a.two"_s : "a.three", kit::accent(), 14)); })",
            {u"a.one"_s, u"a.three"_s, u"a.two"_s}},
        {"only the symbol argument of a call counts",
            R"(void f() { symbol(name, tint); kit::symbolPixmap(name, colourFor("not.this"), 3); })", {}},
        {"a parameter named symbol, declared in one place and called in another",
            R"(QWidget* emptyState(const QString& symbol, const QString& title);
               void g() { emptyState(QStringLiteral("b.one"), QStringLiteral("Titel")); })",
            {u"b.one"_s}},
        {"the symbol parameter in second place",
            R"(void tip(const QString& title, const char* symbol = nullptr);
               void g() { tip(u"Titel"_s, "b.two"); })",
            {u"b.two"_s}},
        {"a constructor's symbol parameter",
            R"(SymbolButton::SymbolButton(const QString& symbol, const QString& help) { }
               void g() { new kit::SymbolButton(QStringLiteral("b.three"), QStringLiteral("Hilfe")); })",
            {u"b.three"_s}},
        {"a lambda's symbol parameter",
            R"(void g() { const auto button = [bar, row](const char* symbol, const QString& help) { return 1; };
               m_pin = button("b.four", QStringLiteral("Hilfe")); })",
            {u"b.four"_s}},
        {"a bare argument named symbol declares nothing", R"(void g() { setText(symbol); setText("not.this"); })", {}},
        {"the returns of a function named ...Symbol",
            R"(QString pinSymbol(bool pinned) { return pinned ? QStringLiteral("c.one") : QStringLiteral("c.two"); }
               QString Row::batterySymbol(bool charging) const
               {
                   qDebug() << "not.this";
                   switch (charging) { case true: return u"c.three"_s; default: return "c.four"; }
               })",
            {u"c.four"_s, u"c.one"_s, u"c.three"_s, u"c.two"_s}},
        {"a variable and a table named ...symbol...",
            R"(void g() { const QString symbol = on ? QStringLiteral("d.one") : QStringLiteral("d.two");
               static const char* const kWeatherSymbols[] = {"d.three", "d.four"};
               const QHash<int, QString> symbols{{0, "d.five"}}; m_symbol = "d.six"; })",
            {u"d.five"_s, u"d.four"_s, u"d.one"_s, u"d.six"_s, u"d.three"_s, u"d.two"_s}},
        {"the symbol field of a table's rows",
            R"(struct Tab {
                   Page page;
                   const char* symbol;
                   QString label() const;
               };
               inline constexpr std::array<Tab, 2> kTabs = {{
                   {Page::home, "e.one"},
                   {Page::search, "e.two"},
               }};
               const Tab extra[] = {{.page = Page::notes, .symbol = "e.three"}};
               void g() { for (const Tab& tab : kTabs) use(tab, "not.this"); })",
            {u"e.one"_s, u"e.three"_s, u"e.two"_s}},
        {"comments, includes and raw strings are not calls",
            R"(#include "not.this.h"
               // symbol("not.this")
               /* symbol("not.this") */
               void g() { kit::symbol(R"x(f.one)x", tint); })",
            {u"f.one"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scannedNames(QString::fromUtf8(c.source)), c.names);
    }
}

TEST(SymbolScan, EveryNameUsedInTheSourcesIsInTheTable)
{
    SymbolScan scan;
    const QDir root(QStringLiteral(KESTRUM_SOURCE_DIR));
    QDirIterator it(root.filePath(u"src"_s), {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // The table itself holds file names, not uses.
        if (relative.startsWith(u"src/ui/kit/Symbols."))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        scan.add(relative, QString::fromUtf8(file.readAll()));
        ++files;
    }
    ASSERT_GT(files, 0);
    const std::vector<Use> uses = scan.uses();
    // The tray item's symbol is always in use; without it the scan is looking in the wrong place.
    EXPECT_TRUE(std::any_of(
        uses.begin(), uses.end(), [](const Use& u) { return u.name == u"rectangle.topthird.inset.filled"; }));
    for (const Use& use : uses)
        EXPECT_TRUE(kit::hasSymbol(use.name)) << use.name.toStdString() << " at " << use.where.toStdString();
}

// --- A sheet of every symbol, to look at

TEST(Symbols, GallerySheet)
{
    const QStringList names = kit::symbolNames();
    const int columns = 8;
    const int cell = 104;
    const int iconPx = 32;
    const int smallPx = 14; // the size of most toolbar and row symbols
    const qreal dpr = 2.0;
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(QSize(columns * cell, rows * cell) * dpr, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(dpr);
    sheet.fill(kit::panelGround());
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(kit::font(8));
    p.setPen(kit::grey());
    for (int i = 0; i < names.size(); ++i) {
        const QRect box((i % columns) * cell, (i / columns) * cell, cell, cell);
        const QPixmap icon = kit::symbolPixmap(names[i], kit::accent(), iconPx, dpr);
        ASSERT_FALSE(icon.isNull()) << names[i].toStdString();
        // A faint square shows where the symbol's box ends, so that clipping and offsets show.
        const QRect square(box.center().x() - iconPx / 2, box.top() + 18, iconPx, iconPx);
        p.fillRect(square, kit::white(0.04));
        p.drawPixmap(square.topLeft(), icon);
        p.drawPixmap(QPoint(box.left() + 6, box.top() + 6), kit::symbolPixmap(names[i], Qt::white, smallPx, dpr));
        // Break long names after their dots.
        QString label = names[i];
        label.replace(u'.', u"."_s + QChar(0x200B));
        p.drawText(
            QRect(box.left() + 2, square.bottom() + 10, cell - 4, 30), Qt::AlignHCenter | Qt::TextWordWrap, label);
    }
    p.end();
    const QDir dir(test::artifactsDir() + u"/symbols"_s);
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    const QString out = dir.filePath(u"gallery.png"_s);
    ASSERT_TRUE(sheet.save(out)) << out.toStdString();
    std::cout << "symbol gallery: " << out.toStdString() << "\n";
}
