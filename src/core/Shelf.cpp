#include "core/Model.h"

#include <QFileInfo>

namespace kestrum {

namespace {

const QString kFilesKey = QStringLiteral("files");
const QString kAppsKey = QStringLiteral("apps");

// The default favourites of the shelf, as desktop entries.
const QStringList kDefaultApps = {
    QStringLiteral("/usr/share/applications/firefox-esr.desktop"),
    QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"),
    QStringLiteral("/usr/share/applications/org.gnome.Terminal.desktop"),
};

} // namespace

bool isApplication(const QUrl& url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().toLower() == QLatin1String("desktop");
}

void Model::addFiles(const QList<QUrl>& urls)
{
    QList<QUrl> apps = m_apps;
    QList<QUrl> files = m_files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        QList<QUrl>& list = isApplication(url) ? apps : files;
        if (!list.contains(url))
            list.append(url);
    }
    setApps(apps);
    setFiles(files);
    persistShelf();
}

void Model::persistShelf()
{
    const auto paths = [](const QList<QUrl>& urls) {
        QStringList out;
        for (const auto& u : urls)
            out.append(u.toLocalFile());
        return out;
    };
    m_defaults->setStringArray(kFilesKey, paths(m_files));
    m_defaults->setStringArray(kAppsKey, paths(m_apps));
}

void Model::restoreShelf()
{
    const QStringList apps
        = m_defaults->contains(kAppsKey) ? m_defaults->stringArray(kAppsKey).value_or(QStringList{}) : kDefaultApps;
    QList<QUrl> appUrls;
    for (const auto& p : apps)
        appUrls.append(QUrl::fromLocalFile(p));
    setApps(appUrls);
    QList<QUrl> fileUrls;
    for (const auto& p : m_defaults->stringArray(kFilesKey).value_or(QStringList{}))
        fileUrls.append(QUrl::fromLocalFile(p));
    setFiles(fileUrls);
}

} // namespace kestrum
