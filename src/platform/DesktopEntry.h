// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kestrum {

// The [Desktop Entry] group of a .desktop file, as far as listing, showing and starting an
// application needs it. Values are unescaped; localized ones are already chosen for one locale.
struct DesktopEntry {
    // The file the entry was read from; what %k gives.
    QString path;
    // "Application", "Link", "Directory"; empty when the file names none.
    QString type;
    QString name;
    // A theme icon name or an absolute file path; may be empty.
    QString icon;
    // The command line, string escapes undone, quoting and field codes still in place.
    QString exec;
    QString tryExec;
    // The window class the program's windows carry (StartupWMClass); empty for none.
    QString startupWMClass;
    // The folder to start the program in (the Path key); empty for none.
    QString workingDirectory;
    bool noDisplay = false;
    bool hidden = false;
    bool terminal = false;
    // False when X-GNOME-Autostart-enabled switches an autostart entry off.
    bool autostartEnabled = true;

    // Files larger than this are not desktop entries.
    static constexpr qint64 kMaxFileSize = 512 * 1024;

    // Reads a file. `locale` is an LC_MESSAGES value such as "de_DE.UTF-8@euro"; empty, "C" and
    // "POSIX" take the keys without a locale. Nothing, with the reason in `error`, when the file
    // cannot be read, is too large, is not UTF-8 text, has no [Desktop Entry] group or holds a line
    // that is neither a group, an entry nor a comment.
    static std::optional<DesktopEntry> read(const QString& path, const QString& locale, QString* error = nullptr);
    static std::optional<DesktopEntry> parse(
        const QByteArray& bytes, const QString& path, const QString& locale, QString* error = nullptr);

    // The id a file's name gives the entry: the name without ".desktop"; none for another file.
    static std::optional<QString> idOfFile(const QString& path);

    // The locale whose translations are shown: LC_ALL, else LC_MESSAGES, else LANG.
    static QString messagesLocale();

    // Where a program runs from: an absolute path as it is, a bare name looked up in `searchPath`
    // (the PATH of the environment when empty). Empty when it is missing or not executable.
    static QString findProgram(const QString& program, const QStringList& searchPath = {});

    // Whether the program named by TryExec is there; true when there is no TryExec.
    bool installed(const QStringList& searchPath = {}) const;

    // The argument vectors that Exec gives for the files or URLs, one per process to start:
    // quoting undone, then field codes expanded. %f and %F take local files only, %u and %U any
    // URL; each file or URL stays one argument whatever it holds. With %f or %u and several
    // URLs, one command per URL. %i gives "--icon" and Icon, %c the name, %k the entry's path, %%
    // a percent sign; deprecated codes give nothing. Nothing, with the reason in `error`, for an
    // empty or badly quoted Exec, a reserved character outside quotes, an unknown code, a field
    // code inside quotes (its expansion would be data in a string another program parses), %F or
    // %U not standing alone, or more than one file code.
    std::optional<QList<QStringList>> commands(const QList<QUrl>& urls, QString* error = nullptr) const;
};

} // namespace kestrum
