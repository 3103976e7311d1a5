// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/XdgAppCatalog.h"

#include "platform/DesktopEntry.h"
#include "platform/linux/GioDefaultApps.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace kestrum {

XdgAppCatalog::XdgAppCatalog(QStringList folders, QString locale, QStringList searchPath)
    : m_folders(std::move(folders))
    , m_locale(std::move(locale))
    , m_searchPath(std::move(searchPath))
{
}

QList<InstalledApp> XdgAppCatalog::applications()
{
    const QStringList folders
        = m_folders.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation) : m_folders;
    const QString locale = m_locale.isEmpty() ? DesktopEntry::messagesLocale() : m_locale;
    QList<InstalledApp> out;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QDir root(folder);
        // (ID, path) of every entry of the folder, by ID.
        QList<std::pair<QString, QString>> found;
        QDirIterator it(
            folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found.append({root.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-')), path});
        }
        std::sort(found.begin(), found.end());
        for (const auto& [id, path] : found) {
            if (seen.contains(id))
                continue;
            const auto entry = DesktopEntry::read(path, locale);
            if (!entry)
                continue;
            // A readable entry hides the same ID further down, also when it is hidden itself:
            // that is how a user removes a system application from the menus.
            seen.insert(id);
            if (entry->type != QLatin1String("Application") || entry->hidden || entry->noDisplay
                || !entry->installed(m_searchPath))
                continue;
            out.append(InstalledApp{entry->path, id, entry->name, entry->icon});
        }
    }
    return out;
}

namespace {

// Debian's terminals register a wrapper script as the alternative ("xfce4-terminal.wrapper"),
// while their entries start the program itself.
QString withoutWrapper(const QString& name)
{
    static const QString suffix = QStringLiteral(".wrapper");
    return name.endsWith(suffix) ? name.chopped(suffix.size()) : name;
}

} // namespace

QString XdgAppCatalog::terminal(const QList<InstalledApp>& apps) const
{
    const QString link = DesktopEntry::findProgram(QStringLiteral("x-terminal-emulator"), m_searchPath);
    if (link.isEmpty())
        return {};
    const QFileInfo target(QFileInfo(link).canonicalFilePath());
    if (!target.exists())
        return {};
    const QString locale = m_locale.isEmpty() ? DesktopEntry::messagesLocale() : m_locale;
    for (const InstalledApp& app : apps) {
        const auto entry = DesktopEntry::read(app.path, locale);
        const auto commands = entry ? entry->commands({}) : std::nullopt;
        if (!commands || commands->isEmpty() || commands->constFirst().isEmpty())
            continue;
        const QString program = DesktopEntry::findProgram(commands->constFirst().constFirst(), m_searchPath);
        if (program.isEmpty())
            continue;
        const QFileInfo runs(QFileInfo(program).canonicalFilePath());
        if (runs == target || runs.fileName() == withoutWrapper(target.fileName()))
            return app.path;
    }
    return {};
}

QStringList XdgAppCatalog::defaultApplications()
{
    QStringList out;
    const auto add = [&out](const QString& path) {
        if (!path.isEmpty() && !out.contains(path))
            out.append(path);
    };
    add(gioDefaultEntry(QStringLiteral("x-scheme-handler/https")));
    add(gioDefaultEntry(QStringLiteral("text/plain")));
    add(terminal(applications()));
    return out;
}

} // namespace kestrum
