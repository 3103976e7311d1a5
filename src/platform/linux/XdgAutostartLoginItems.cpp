// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/XdgAutostartLoginItems.h"

#include "platform/AppInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestrum {

namespace {

struct EntryKeys {
    QString exec;
    // A user who switches an autostart entry off in the desktop's settings gets one of these two
    // keys rather than a deleted file.
    bool switchedOff = false;
};

EntryKeys readEntry(const QString& path)
{
    EntryKeys keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            keys.switchedOff = true;
        else if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            keys.switchedOff = true;
        else if (key == QLatin1String("Exec"))
            keys.exec = value;
    }
    return keys;
}

QString sameFile(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

QString errorText(int error, const QString& subject)
{
    return QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": ") + subject;
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

XdgAutostartLoginItems::XdgAutostartLoginItems(
    QString directory, QString executable, std::optional<QStringList> systemDirectories)
    : m_directory(std::move(directory))
    , m_executable(std::move(executable))
{
    if (m_directory.isEmpty())
        m_directory
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    if (m_executable.isEmpty())
        m_executable = QCoreApplication::applicationFilePath();
    if (systemDirectories) {
        m_systemDirectories = *systemDirectories;
    } else {
        QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
        if (dirs.isEmpty())
            dirs = QStringLiteral("/etc/xdg");
        for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            m_systemDirectories << dir + QStringLiteral("/autostart");
    }
}

QString XdgAutostartLoginItems::entryPath() const
{
    return m_directory + QLatin1Char('/') + kApplicationId + QStringLiteral(".desktop");
}

QUrl XdgAutostartLoginItems::managementLocation()
{
    // The file manager needs the folder to exist to show it.
    QDir().mkpath(m_directory);
    return QUrl::fromLocalFile(m_directory);
}

bool XdgAutostartLoginItems::executableFound() const
{
    const QFileInfo info(m_executable);
    return !m_executable.isEmpty() && info.isFile() && info.isExecutable();
}

QString XdgAutostartLoginItems::systemEntry() const
{
    for (const QString& dir : m_systemDirectories) {
        const QString path = dir + QLatin1Char('/') + kApplicationId + QStringLiteral(".desktop");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString XdgAutostartLoginItems::effectiveEntry() const
{
    return QFileInfo::exists(entryPath()) ? entryPath() : systemEntry();
}

LoginItemStatus XdgAutostartLoginItems::status()
{
    if (!executableFound())
        return LoginItemStatus::notFound;
    const QString path = effectiveEntry();
    if (path.isEmpty())
        return LoginItemStatus::notRegistered;
    const EntryKeys keys = readEntry(path);
    if (keys.switchedOff)
        return LoginItemStatus::notRegistered;
    const QString program = execProgram(keys.exec);
    return !program.isEmpty() && sameFile(program) == sameFile(m_executable) ? LoginItemStatus::enabled
                                                                             : LoginItemStatus::notFound;
}

QString XdgAutostartLoginItems::execValue(const QString& program)
{
    // Quoting first, then the escapes of string values, as readers undo them in reverse order.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
    }
    quoted += QLatin1Char('"');
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

QString XdgAutostartLoginItems::execProgram(const QString& value)
{
    // The escapes of string values.
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            line += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == QLatin1Char('s'))
            line += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            line += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            line += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            line += QLatin1Char('\r');
        else
            line += next;
    }
    // The first argument, quoted or up to the first blank.
    QString program;
    qsizetype i = 0;
    if (line.startsWith(QLatin1Char('"'))) {
        for (i = 1; i < line.size() && line[i] != QLatin1Char('"'); ++i) {
            if (line[i] == QLatin1Char('\\') && i + 1 < line.size())
                ++i;
            program += line[i];
        }
    } else {
        program = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    }
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return program;
}

std::optional<QString> XdgAutostartLoginItems::write(const QByteArray& content)
{
    // When the folder cannot be made, opening the file below reports why.
    QDir().mkpath(m_directory);
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(content);
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItems::registerMainApp()
{
    if (!executableFound())
        return errorText(ENOENT, m_executable);
    // A line break in the path would end the Exec line and could add keys of its own.
    if (hasControlCharacter(m_executable))
        return errorText(EINVAL, m_executable);
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Kestrum\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue(m_executable));
    return write(entry.toUtf8());
}

std::optional<QString> XdgAutostartLoginItems::unregisterMainApp()
{
    QFile file(entryPath());
    if (file.exists() && !file.remove())
        return file.errorString();
    const QString system = systemEntry();
    if (system.isEmpty() || readEntry(system).switchedOff)
        return std::nullopt;
    return write(QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Kestrum\nHidden=true\n"));
}

} // namespace kestrum
