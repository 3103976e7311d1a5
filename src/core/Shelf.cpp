#include "core/Model.h"

#include <QFileInfo>

namespace kestrum {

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
    m_defaults->setStringArray(QStringLiteral("files"), paths(m_files));
    m_defaults->setStringArray(QStringLiteral("apps"), paths(m_apps));
}

} // namespace kestrum
