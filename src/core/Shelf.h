// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AppCatalog.h"
#include "platform/Defaults.h"
#include "platform/FileDialogs.h"
#include "platform/Scheduler.h"
#include "platform/Sharing.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace kestrum {

class InteractionLocks;
class SharingSession;

// Applications are desktop entries: a file URL with the extension "desktop", in any case.
bool isApplication(const QUrl& url);

// The shelf: the files and the favourite applications, kept in the defaults, and the one share of
// them that may be running.
class Shelf : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QUrl> files READ files WRITE setFiles NOTIFY filesChanged)
    Q_PROPERTY(QList<QUrl> apps READ apps WRITE setApps NOTIFY appsChanged)

public:
    Shelf(Defaults& defaults, Sharing& sharing, AppCatalog& appCatalog, FileDialogs& fileDialogs, Scheduler& scheduler,
        InteractionLocks& locks);
    ~Shelf() override;

    const QList<QUrl>& files() const { return m_files; }
    void setFiles(const QList<QUrl>& value);
    const QList<QUrl>& apps() const { return m_apps; }
    void setApps(const QList<QUrl>& value);

    // Desktop entries go to the apps, other files to the files; each once. Stores the shelf.
    void add(const QList<QUrl>& urls);
    // Takes the URL off the list that holds it. Stores the shelf.
    void remove(const QUrl& url);
    void persist();
    // Fills the lists from the defaults, or the default favourites.
    void restore();
    // The open panel for files and folders or, with appOnly, for applications.
    void choose(bool appOnly);
    // Hands the chosen URLs to add, also when there are none.
    std::function<void(QList<QUrl>)> chooseCompletion();

    // Starts a share of the URLs, or says in the message why not.
    void share(const QList<QUrl>& urls);
    // The running share; none when there is none.
    const std::shared_ptr<SharingSession>& sharingSession() const { return m_sharingSession; }

Q_SIGNALS:
    void filesChanged();
    void appsChanged();
    // A text for the panel's status line.
    void message(const QString& text);

private:
    Defaults& m_defaults;
    Sharing& m_sharing;
    AppCatalog& m_appCatalog;
    FileDialogs& m_fileDialogs;
    Scheduler& m_scheduler;
    InteractionLocks& m_locks;
    std::shared_ptr<SharingSession> m_sharingSession;
    QList<QUrl> m_files;
    QList<QUrl> m_apps;
};

} // namespace kestrum
