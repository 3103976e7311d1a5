// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/XdgAutostartLoginItems.h"

#include "platform/AppInstance.h"
#include "platform/DesktopEntry.h"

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

// Whether the user switched the entry off in the desktop's settings, which writes one of these two
// keys rather than deleting the file.
bool switchedOff(const DesktopEntry& entry)
{
    return entry.hidden || !entry.autostartEnabled;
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
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path, QString());
    if (entry && switchedOff(*entry))
        return LoginItemStatus::notRegistered;
    if (!entry || !entry->installed())
        return LoginItemStatus::notFound;
    const auto commands = entry->commands({});
    if (!commands || commands->isEmpty() || commands->constFirst().isEmpty())
        return LoginItemStatus::notFound;
    const QString program = DesktopEntry::findProgram(commands->constFirst().constFirst());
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
    if (system.isEmpty())
        return std::nullopt;
    // A system entry the desktop starts nothing from needs no hiding entry.
    if (const auto entry = DesktopEntry::read(system, QString()); !entry || switchedOff(*entry))
        return std::nullopt;
    return write(QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Kestrum\nHidden=true\n"));
}

} // namespace kestrum
