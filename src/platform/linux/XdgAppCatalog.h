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

private:
    QStringList m_folders;
    QString m_locale;
    QStringList m_searchPath;
};

} // namespace kestrum
