// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Shelf.h"

#include "core/InteractionLocks.h"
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
const QString kShareEnded = QStringLiteral("AirDrop beendet: ");

QList<QUrl> without(const QList<QUrl>& urls, const QUrl& url)
{
    QList<QUrl> out;
    for (const QUrl& u : urls) {
        if (u != url)
            out.append(u);
    }
    return out;
}

} // namespace

bool isApplication(const QUrl& url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().toLower() == QLatin1String("desktop");
}

Shelf::Shelf(Defaults& defaults, Sharing& sharing, AppCatalog& appCatalog, FileDialogs& fileDialogs,
    Scheduler& scheduler, InteractionLocks& locks)
    : m_defaults(defaults)
    , m_sharing(sharing)
    , m_appCatalog(appCatalog)
    , m_fileDialogs(fileDialogs)
    , m_scheduler(scheduler)
    , m_locks(locks)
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
        QList<QUrl> list = app ? m_apps : m_files;
        if (list.contains(url))
            continue;
        list.append(url);
        if (app)
            setApps(list);
        else
            setFiles(list);
    }
    persist();
}

void Shelf::remove(const QUrl& url)
{
    if (m_apps.contains(url))
        setApps(without(m_apps, url));
    if (m_files.contains(url))
        setFiles(without(m_files, url));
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
    m_defaults.setStringArray(kFilesKey, paths(m_files));
    m_defaults.setStringArray(kAppsKey, paths(m_apps));
}

void Shelf::restore()
{
    // This desktop's browser, editor and terminal while there is no array of strings; an empty
    // array stays empty.
    const auto url = [](const QString& stored) {
        return stored.startsWith(QLatin1String("file://")) ? QUrl(stored, QUrl::StrictMode) : QUrl::fromLocalFile(stored);
    };
    const auto storedApps = m_defaults.stringArray(kAppsKey);
    const QStringList apps = storedApps ? *storedApps : m_appCatalog.defaultApplications();
    QList<QUrl> appUrls;
    for (const auto& p : apps)
        appUrls.append(url(p));
    setApps(appUrls);
    QList<QUrl> fileUrls;
    for (const auto& p : m_defaults.stringArray(kFilesKey).value_or(QStringList{}))
        fileUrls.append(url(p));
    setFiles(fileUrls);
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
    presentOpenPanel(m_fileDialogs, m_locks, request, chooseCompletion());
}

void Shelf::share(const QList<QUrl>& urls)
{
    if (m_sharingSession) {
        Q_EMIT message(kShareOpen);
        return;
    }
    if (urls.isEmpty()) {
        Q_EMIT message(kShelfEmpty);
        return;
    }
    if (!m_sharing.available(urls)) {
        Q_EMIT message(kShareUnavailable);
        return;
    }
    const QPointer<Shelf> self(this);
    SharingSession::Hooks hooks;
    hooks.failed = [self](const QString& description) {
        if (self)
            Q_EMIT self->message(kShareEnded + description);
    };
    hooks.ended = [self] {
        if (self)
            self->m_sharingSession.reset();
    };
    auto session = std::make_shared<SharingSession>(m_locks, m_scheduler, m_sharing, std::move(hooks));
    m_sharingSession = session;
    session->perform(urls);
}

// Published fields: every assignment notifies.

void Shelf::setFiles(const QList<QUrl>& value)
{
    m_files = value;
    Q_EMIT filesChanged();
}

void Shelf::setApps(const QList<QUrl>& value)
{
    m_apps = value;
    Q_EMIT appsChanged();
}

} // namespace kestrum
