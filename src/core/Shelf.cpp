#include "core/Model.h"
#include "core/SharingSession.h"
#include "platform/NativePath.h"

#include <QFileInfo>
#include <QPointer>

namespace kestrum {

namespace {

const QString kFilesKey = QStringLiteral("files");
const QString kAppsKey = QStringLiteral("apps");

const QString kShareOpen = QStringLiteral("Ein AirDrop-Dialog ist bereits geöffnet.");
const QString kShelfEmpty = QStringLiteral("Lege zuerst Dateien in die Ablage.");
const QString kShareUnavailable = QStringLiteral("AirDrop ist für diese Auswahl nicht verfügbar.");
const QString kApplicationsFolder = QStringLiteral("/usr/share/applications");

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

// Each append is one change of its list.
void Model::addFiles(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const bool app = isApplication(url);
        QList<QUrl> list = app ? m_apps : m_files;
        if (list.contains(url))
            continue;
        list.append(url);
        if (app)
            setApps(list);
        else
            setFiles(list);
    }
    persistShelf();
}

void Model::persistShelf()
{
    // A name that is not UTF-8 has no path string that leads back to it: it is kept as its URL.
    const auto paths = [](const QList<QUrl>& urls) {
        QStringList out;
        for (const auto& u : urls)
            out.append(QUtf8StringView(nativePath(u)).isValidUtf8() ? u.toLocalFile() : u.toString(QUrl::FullyEncoded));
        return out;
    };
    m_defaults->setStringArray(kFilesKey, paths(m_files));
    m_defaults->setStringArray(kAppsKey, paths(m_apps));
}

void Model::restoreShelf()
{
    // The defaults while there is no array of strings; an empty array stays empty.
    const auto url = [](const QString& stored) {
        return stored.startsWith(QLatin1String("file://")) ? QUrl(stored, QUrl::StrictMode) : QUrl::fromLocalFile(stored);
    };
    const QStringList apps = m_defaults->stringArray(kAppsKey).value_or(kDefaultApps);
    QList<QUrl> appUrls;
    for (const auto& p : apps)
        appUrls.append(url(p));
    setApps(appUrls);
    QList<QUrl> fileUrls;
    for (const auto& p : m_defaults->stringArray(kFilesKey).value_or(QStringList{}))
        fileUrls.append(url(p));
    setFiles(fileUrls);
}

void Model::present(const FileDialogRequest& request, std::function<void(QList<QUrl>)> completion)
{
    raiseInteractionLock();
    const QPointer<Model> self(this);
    m_platform.fileDialogs.open(request, [self, completion = std::move(completion)](QList<QUrl> urls) {
        completion(urls);
        if (self)
            self->lowerInteractionLock();
    });
}

std::function<void(QList<QUrl>)> Model::chooseFilesCompletion()
{
    return [self = QPointer<Model>(this)](QList<QUrl> urls) {
        if (self)
            self->addFiles(urls);
    };
}

void Model::chooseFiles(bool appOnly)
{
    FileDialogRequest request;
    request.multipleSelection = true;
    request.files = true;
    request.folders = !appOnly;
    request.appsOnly = appOnly;
    if (appOnly)
        request.startFolder = kApplicationsFolder;
    present(request, chooseFilesCompletion());
}

void Model::airDrop(const QList<QUrl>& urls)
{
    if (sharingSession) {
        setMessage(kShareOpen);
        return;
    }
    if (urls.isEmpty()) {
        setMessage(kShelfEmpty);
        return;
    }
    if (!m_platform.sharing.available(urls)) {
        setMessage(kShareUnavailable);
        return;
    }
    auto session = std::make_shared<SharingSession>(*this, m_platform.sharing);
    sharingSession = session;
    session->perform(urls);
}

} // namespace kestrum
