// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Shelf.h"

#include "core/SharingSession.h"
#include "model/Model.h"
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

} // namespace

bool isApplication(const QUrl& url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().toLower() == QLatin1String("desktop");
}

Shelf::Shelf(Model& model, Defaults& defaults, Sharing& sharing)
    : m_model(model)
    , m_defaults(defaults)
    , m_sharing(sharing)
{
}

Shelf::~Shelf() = default;

// Each append is one change of its list.
void Shelf::add(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const bool app = isApplication(url);
        QList<QUrl> list = app ? m_model.apps() : m_model.files();
        if (list.contains(url))
            continue;
        list.append(url);
        if (app)
            m_model.setApps(list);
        else
            m_model.setFiles(list);
    }
    persist();
}

void Shelf::persist()
{
    // A name that is not UTF-8 has no path string that leads back to it: it is kept as its URL.
    const auto paths = [](const QList<QUrl>& urls) {
        QStringList out;
        for (const auto& u : urls)
            out.append(QUtf8StringView(nativePath(u)).isValidUtf8() ? u.toLocalFile() : u.toString(QUrl::FullyEncoded));
        return out;
    };
    m_defaults.setStringArray(kFilesKey, paths(m_model.files()));
    m_defaults.setStringArray(kAppsKey, paths(m_model.apps()));
}

void Shelf::restore()
{
    // This desktop's browser, editor and terminal while there is no array of strings; an empty
    // array stays empty.
    const auto url = [](const QString& stored) {
        return stored.startsWith(QLatin1String("file://")) ? QUrl(stored, QUrl::StrictMode) : QUrl::fromLocalFile(stored);
    };
    const auto storedApps = m_defaults.stringArray(kAppsKey);
    const QStringList apps = storedApps ? *storedApps : m_model.platform().appCatalog.defaultApplications();
    QList<QUrl> appUrls;
    for (const auto& p : apps)
        appUrls.append(url(p));
    m_model.setApps(appUrls);
    QList<QUrl> fileUrls;
    for (const auto& p : m_defaults.stringArray(kFilesKey).value_or(QStringList{}))
        fileUrls.append(url(p));
    m_model.setFiles(fileUrls);
}

std::function<void(QList<QUrl>)> Shelf::chooseCompletion()
{
    return [self = QPointer<Shelf>(this)](QList<QUrl> urls) {
        if (self)
            self->add(urls);
    };
}

void Shelf::choose(bool appOnly)
{
    FileDialogRequest request;
    request.multipleSelection = true;
    request.files = true;
    request.folders = !appOnly;
    request.appsOnly = appOnly;
    if (appOnly)
        request.startFolder = kApplicationsFolder;
    m_model.present(request, chooseCompletion());
}

void Shelf::share(const QList<QUrl>& urls)
{
    if (m_sharingSession) {
        m_model.setMessage(kShareOpen);
        return;
    }
    if (urls.isEmpty()) {
        m_model.setMessage(kShelfEmpty);
        return;
    }
    if (!m_sharing.available(urls)) {
        m_model.setMessage(kShareUnavailable);
        return;
    }
    auto session = std::make_shared<SharingSession>(m_model, m_sharing);
    m_sharingSession = session;
    session->perform(urls);
}

void Shelf::shareEnded()
{
    m_sharingSession.reset();
}

} // namespace kestrum
