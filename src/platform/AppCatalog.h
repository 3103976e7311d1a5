// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// An application that the desktop's menus would offer.
struct InstalledApp {
    // Its desktop entry.
    QString path;
    // The desktop file ID: the path below the applications folder, with "/" turned into "-".
    QString id;
    // Localized for the user's locale.
    QString name;
    // A theme icon name or an absolute file path; may be empty.
    QString icon;
    bool operator==(const InstalledApp&) const = default;
};

// The installed applications.
class AppCatalog {
public:
    virtual ~AppCatalog() = default;
    // Each desktop file ID once, taken from the first folder that holds it (the user's own folder
    // before the system's), in folder order and then by ID; entries that are hidden, not to be
    // displayed, not applications or whose TryExec program is missing are left out.
    virtual QList<InstalledApp> applications() = 0;
    // The desktop entries of this desktop's own web browser, text editor and terminal, in that
    // order, each once; one that cannot be found is left out.
    virtual QStringList defaultApplications() = 0;
};

} // namespace kestrum
