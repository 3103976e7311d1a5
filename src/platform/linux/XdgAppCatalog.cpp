#include "platform/linux/XdgAppCatalog.h"

#include "platform/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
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

} // namespace kestrum
