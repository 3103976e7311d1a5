// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>

namespace kestrum {

namespace {

const QString kMainGroup = QStringLiteral("Desktop Entry");

void fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// The string escapes of values: \s \n \t \r and \\. Any other backslash stays as it is, so a
// command line keeps the escapes of its own quoting.
QString unescape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value[i + 1];
        if (next == QLatin1Char('s'))
            out.append(QLatin1Char(' '));
        else if (next == QLatin1Char('n'))
            out.append(QLatin1Char('\n'));
        else if (next == QLatin1Char('t'))
            out.append(QLatin1Char('\t'));
        else if (next == QLatin1Char('r'))
            out.append(QLatin1Char('\r'));
        else if (next == QLatin1Char('\\'))
            out.append(QLatin1Char('\\'));
        else {
            out.append(c);
            out.append(next);
        }
        ++i;
    }
    return out;
}

// The locale postfixes that match an LC_MESSAGES value, best first: lang_COUNTRY@MODIFIER,
// lang_COUNTRY, lang@MODIFIER, lang. The encoding never takes part.
QStringList localeCandidates(const QString& locale)
{
    QString rest = locale;
    QString modifier;
    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rest.truncate(dot);
    QString lang = rest;
    QString country;
    const qsizetype underscore = rest.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        lang = rest.left(underscore);
        country = rest.mid(underscore + 1);
    }
    if (lang.isEmpty() || lang == QLatin1String("C") || lang == QLatin1String("POSIX"))
        return {};
    QStringList out;
    if (!country.isEmpty() && !modifier.isEmpty())
        out << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
    if (!country.isEmpty())
        out << lang + QLatin1Char('_') + country;
    if (!modifier.isEmpty())
        out << lang + QLatin1Char('@') + modifier;
    out << lang;
    return out;
}

bool isTrue(const QString& value)
{
    return value == QLatin1String("true") || value == QLatin1String("1");
}

bool isFalse(const QString& value)
{
    return value == QLatin1String("false") || value == QLatin1String("0");
}

// One piece of an Exec argument: literal text, or a field code (its letter).
struct Piece {
    QString text;
    char16_t code = 0;
};

struct Argument {
    QList<Piece> pieces;
    bool quoted = false;

    bool onlyCode() const { return !quoted && pieces.size() == 1 && pieces.first().code; }
};

bool isReservedOutsideQuotes(QChar c)
{
    static const QString reserved = QStringLiteral("\n'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// Undoes the quoting of a command line into arguments. Field codes are kept as pieces so that a
// file name put in later can never be split or quoted again.
std::optional<QList<Argument>> splitCommandLine(const QString& line, QString* error)
{
    QList<Argument> arguments;
    Argument current;
    bool started = false;
    auto appendText = [&](QChar c) {
        if (current.pieces.isEmpty() || current.pieces.last().code)
            current.pieces.append(Piece{});
        current.pieces.last().text.append(c);
    };
    auto finish = [&] {
        if (started)
            arguments.append(current);
        current = Argument{};
        started = false;
    };
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < line.size()
                && QStringLiteral("\"`$\\").contains(line[i + 1])) {
                appendText(line[++i]);
            } else if (c == QLatin1Char('%')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('%')) {
                    appendText(QLatin1Char('%'));
                    ++i;
                } else {
                    fail(error, QStringLiteral("a field code inside quotes"));
                    return std::nullopt;
                }
            } else {
                appendText(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            finish();
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            current.quoted = true;
            started = true;
        } else if (c == QLatin1Char('%')) {
            if (i + 1 == line.size()) {
                fail(error, QStringLiteral("a lone % at the end"));
                return std::nullopt;
            }
            const QChar code = line[++i];
            if (code == QLatin1Char('%'))
                appendText(code);
            else
                current.pieces.append(Piece{QString(), code.unicode()});
            started = true;
        } else if (isReservedOutsideQuotes(c)) {
            fail(error, QStringLiteral("the reserved character '%1' outside quotes").arg(c));
            return std::nullopt;
        } else {
            appendText(c);
            started = true;
        }
    }
    if (inQuotes) {
        fail(error, QStringLiteral("an unterminated quote"));
        return std::nullopt;
    }
    finish();
    return arguments;
}

// A leading unquoted NAME=value word: an environment assignment for a shell, which no launch here
// runs. "=" anywhere else, in a quoted word or a path, is part of the program's name.
bool startsWithAssignment(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    for (; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        if (!letter && !(i > start && c >= u'0' && c <= u'9'))
            break;
    }
    return i > start && i < line.size() && line[i] == u'=';
}

QString joinedText(const Argument& argument)
{
    QString out;
    for (const Piece& p : argument.pieces)
        out += p.text;
    return out;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, const QString& locale, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, file.errorString());
        return std::nullopt;
    }
    // One byte more than allowed tells a file that is too large without reading all of it.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        fail(error, file.errorString());
        return std::nullopt;
    }
    return parse(bytes, path, locale, error);
}

std::optional<DesktopEntry> DesktopEntry::parse(
    const QByteArray& bytes, const QString& path, const QString& locale, QString* error)
{
    if (bytes.size() > kMaxFileSize) {
        fail(error, QStringLiteral("larger than %1 bytes").arg(kMaxFileSize));
        return std::nullopt;
    }
    if (bytes.contains('\0')) {
        fail(error, QStringLiteral("not a text file"));
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        fail(error, QStringLiteral("not UTF-8 text"));
        return std::nullopt;
    }

    QHash<QString, QString> plain;
    QHash<QString, QHash<QString, QString>> localized;
    bool inGroup = false;
    bool inMain = false;
    bool sawMain = false;
    int number = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        ++number;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const QStringView name = trimmed.mid(1, trimmed.size() - 2);
            if (!trimmed.endsWith(QLatin1Char(']')) || name.isEmpty() || name.contains(QLatin1Char('['))
                || name.contains(QLatin1Char(']'))) {
                fail(error, QStringLiteral("line %1 is a broken group header").arg(number));
                return std::nullopt;
            }
            inGroup = true;
            inMain = name == kMainGroup;
            sawMain = sawMain || inMain;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView key = eq < 0 ? QStringView() : line.left(eq).trimmed();
        if (key.isEmpty()) {
            fail(error, QStringLiteral("line %1 is neither a group, an entry nor a comment").arg(number));
            return std::nullopt;
        }
        if (!inGroup) {
            fail(error, QStringLiteral("line %1 comes before the first group").arg(number));
            return std::nullopt;
        }
        if (!inMain)
            continue;
        QStringView value = line.mid(eq + 1);
        while (!value.isEmpty() && (value.front() == QLatin1Char(' ') || value.front() == QLatin1Char('\t')))
            value = value.mid(1);
        const qsizetype open = key.indexOf(QLatin1Char('['));
        if (open > 0 && key.endsWith(QLatin1Char(']')))
            localized[key.left(open).toString()].insert(
                key.mid(open + 1, key.size() - open - 2).toString(), unescape(value));
        else
            plain.insert(key.toString(), unescape(value));
    }
    if (!sawMain) {
        fail(error, QStringLiteral("no [Desktop Entry] group"));
        return std::nullopt;
    }

    const QStringList candidates = localeCandidates(locale);
    auto localizedValue = [&](const QString& key) {
        const auto found = localized.constFind(key);
        if (found != localized.constEnd())
            for (const QString& candidate : candidates)
                if (found->contains(candidate))
                    return found->value(candidate);
        return plain.value(key);
    };

    DesktopEntry entry;
    entry.path = path;
    entry.type = plain.value(QStringLiteral("Type"));
    entry.name = localizedValue(QStringLiteral("Name"));
    entry.icon = localizedValue(QStringLiteral("Icon"));
    entry.exec = plain.value(QStringLiteral("Exec"));
    entry.tryExec = plain.value(QStringLiteral("TryExec"));
    entry.startupWMClass = plain.value(QStringLiteral("StartupWMClass"));
    entry.workingDirectory = plain.value(QStringLiteral("Path"));
    entry.noDisplay = isTrue(plain.value(QStringLiteral("NoDisplay")));
    entry.hidden = isTrue(plain.value(QStringLiteral("Hidden")));
    entry.terminal = isTrue(plain.value(QStringLiteral("Terminal")));
    entry.autostartEnabled = !isFalse(plain.value(QStringLiteral("X-GNOME-Autostart-enabled")));
    return entry;
}

std::optional<QString> DesktopEntry::idOfFile(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (!name.endsWith(QLatin1String(".desktop")))
        return std::nullopt;
    name.chop(8);
    return name;
}

QString DesktopEntry::messagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString DesktopEntry::findProgram(const QString& program, const QStringList& searchPath)
{
    if (program.isEmpty())
        return {};
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program, searchPath);
}

bool DesktopEntry::installed(const QStringList& searchPath) const
{
    return tryExec.isEmpty() || !findProgram(tryExec, searchPath).isEmpty();
}

std::optional<QList<QStringList>> DesktopEntry::commands(const QList<QUrl>& urls, QString* error) const
{
    QString why;
    const auto arguments = splitCommandLine(exec, &why);
    if (!arguments) {
        fail(error, QStringLiteral("Exec holds %1").arg(why));
        return std::nullopt;
    }
    if (arguments->isEmpty()) {
        fail(error, QStringLiteral("Exec is empty"));
        return std::nullopt;
    }
    const Argument& program = arguments->first();
    for (const Piece& p : program.pieces) {
        if (p.code) {
            fail(error, QStringLiteral("the program name in Exec holds a field code"));
            return std::nullopt;
        }
    }
    if (joinedText(program).isEmpty() || startsWithAssignment(exec)) {
        fail(error, QStringLiteral("Exec names no program"));
        return std::nullopt;
    }

    static const QString fileCodes = QStringLiteral("fFuU");
    static const QString deprecatedCodes = QStringLiteral("dDnNvm");
    char16_t fileCode = 0;
    for (const Argument& argument : *arguments) {
        for (const Piece& p : argument.pieces) {
            if (!p.code)
                continue;
            const QChar code(p.code);
            if (fileCodes.contains(code)) {
                if (fileCode) {
                    fail(error, QStringLiteral("Exec holds more than one file field code"));
                    return std::nullopt;
                }
                fileCode = p.code;
            } else if (code != QLatin1Char('i') && code != QLatin1Char('c') && code != QLatin1Char('k')
                && !deprecatedCodes.contains(code)) {
                fail(error, QStringLiteral("Exec holds the unknown field code %%1").arg(code));
                return std::nullopt;
            }
            const bool standsAlone = argument.onlyCode();
            if ((code == QLatin1Char('F') || code == QLatin1Char('U') || code == QLatin1Char('i')) && !standsAlone) {
                fail(error, QStringLiteral("%%1 in Exec is not an argument of its own").arg(code));
                return std::nullopt;
            }
        }
    }

    // The files or URLs, each as the one argument it becomes.
    QStringList items;
    const bool localOnly = fileCode == u'f' || fileCode == u'F';
    for (const QUrl& url : urls) {
        if (!url.isValid() || url.isEmpty())
            continue;
        if (!localOnly)
            items.append(url.toString(QUrl::FullyEncoded));
        else if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            items.append(url.toLocalFile());
    }

    const bool oneEach = (fileCode == u'f' || fileCode == u'u') && items.size() > 1;
    QList<QStringList> groups;
    if (oneEach) {
        for (const QString& item : items)
            groups.append(QStringList{item});
    } else {
        groups.append(items);
    }

    QList<QStringList> out;
    for (const QStringList& group : groups) {
        QStringList argv;
        for (const Argument& argument : *arguments) {
            if (argument.onlyCode()) {
                switch (argument.pieces.first().code) {
                case u'F':
                case u'U':
                    argv << group;
                    continue;
                case u'f':
                case u'u':
                    if (!group.isEmpty())
                        argv << group.first();
                    continue;
                case u'i':
                    if (!icon.isEmpty())
                        argv << QStringLiteral("--icon") << icon;
                    continue;
                case u'c':
                    argv << name;
                    continue;
                case u'k':
                    argv << path;
                    continue;
                default:
                    continue; // deprecated: nothing
                }
            }
            QString text;
            for (const Piece& p : argument.pieces) {
                switch (p.code) {
                case 0:
                    text += p.text;
                    break;
                case u'f':
                case u'u':
                    if (!group.isEmpty())
                        text += group.first();
                    break;
                case u'c':
                    text += name;
                    break;
                case u'k':
                    text += path;
                    break;
                default:
                    break;
                }
            }
            argv << text;
        }
        out.append(argv);
    }
    return out;
}

} // namespace kestrum
