// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"
#include "platform/Sharing.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace kestrum {

class Model;
class SharingSession;

// Applications are desktop entries: a file URL with the extension "desktop", in any case.
bool isApplication(const QUrl& url);

// The shelf: the files and favourite applications in the model's lists, kept in the defaults, and
// the one share of them that may be running.
class Shelf : public QObject {
    Q_OBJECT

public:
    Shelf(Model& model, Defaults& defaults, Sharing& sharing);
    ~Shelf() override;

    // Desktop entries go to the apps, other files to the files; each once. Stores the shelf.
    void add(const QList<QUrl>& urls);
    void persist();
    // Fills the model's lists from the defaults, or the default favourites.
    void restore();
    // The open panel for files and folders or, with appOnly, for applications.
    void choose(bool appOnly);
    // Hands the chosen URLs to add, also when there are none.
    std::function<void(QList<QUrl>)> chooseCompletion();

    // Starts a share of the URLs, or says in the model's message why not.
    void share(const QList<QUrl>& urls);
    // The running share; none when there is none.
    const std::shared_ptr<SharingSession>& sharingSession() const { return m_sharingSession; }
    // Called by the share when it has ended.
    void shareEnded();

private:
    Model& m_model;
    Defaults& m_defaults;
    Sharing& m_sharing;
    std::shared_ptr<SharingSession> m_sharingSession;
};

} // namespace kestrum
