// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AppCatalog.h"

#include <QStringList>

namespace kestrum {

// The desktop entries of the XDG application folders. Reads the folders on every call; a folder
// that cannot be read and an entry that does not parse are skipped.
class XdgAppCatalog final : public AppCatalog {
public:
    // Empty folders: the XDG application folders in their order of precedence. Empty locale:
    // LC_ALL, LC_MESSAGES or LANG. Empty search path: the PATH of the environment.
    explicit XdgAppCatalog(QStringList folders = {}, QString locale = {}, QStringList searchPath = {});

    QList<InstalledApp> applications() override;
    // The handlers of https links and of plain text as the desktop's MIME defaults name them (what
    // `gio mime` shows; only with the XDG folders of the environment), and the entry of the
    // program x-terminal-emulator runs, found in the search path.
    QStringList defaultApplications() override;
    // The entry among `apps` that runs the program x-terminal-emulator resolves to; empty for none.
    QString terminal(const QList<InstalledApp>& apps) const;

private:
    QStringList m_folders;
    QString m_locale;
    QStringList m_searchPath;
};

} // namespace kestrum
