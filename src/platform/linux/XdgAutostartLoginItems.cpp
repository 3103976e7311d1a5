#include "platform/linux/XdgAutostartLoginItems.h"

#include "platform/AppInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace kestrum {

namespace {

// Whether the entry's main group switches it off: a user who disables an autostart entry in the
// desktop's settings gets one of these two keys rather than a deleted file.
bool switchedOff(QFile& file)
{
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
            return true;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return true;
    }
    return false;
}

} // namespace

XdgAutostartLoginItems::XdgAutostartLoginItems(QString directory, QString executable)
    : m_directory(std::move(directory))
    , m_executable(std::move(executable))
{
    if (m_directory.isEmpty())
        m_directory
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    if (m_executable.isEmpty())
        m_executable = QCoreApplication::applicationFilePath();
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

LoginItemStatus XdgAutostartLoginItems::status()
{
    if (!executableFound())
        return LoginItemStatus::notFound;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return LoginItemStatus::notRegistered;
    return switchedOff(file) ? LoginItemStatus::notRegistered : LoginItemStatus::enabled;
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

std::optional<QString> XdgAutostartLoginItems::registerMainApp()
{
    if (!executableFound())
        return QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(": ") + m_executable;
    // When the folder cannot be made, opening the file below reports why.
    QDir().mkpath(m_directory);
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Kestrum\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue(m_executable));
    file.write(entry.toUtf8());
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItems::unregisterMainApp()
{
    QFile file(entryPath());
    if (!file.exists() || file.remove())
        return std::nullopt;
    return file.errorString();
}

} // namespace kestrum
