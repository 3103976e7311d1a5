// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LoginItems.h"

#include <QStringList>

namespace kestrum {

// The login item is a desktop entry in the XDG autostart folder, named after the application id.
// An entry of the same name in the user's folder overrides one the system installs in
// $XDG_CONFIG_DIRS/autostart.
class XdgAutostartLoginItems final : public LoginItems {
public:
    // `directory` defaults to $XDG_CONFIG_HOME/autostart, `executable` to this program's file and
    // `systemDirectories` to the autostart folders of $XDG_CONFIG_DIRS (or /etc/xdg).
    explicit XdgAutostartLoginItems(
        QString directory = {}, QString executable = {}, std::optional<QStringList> systemDirectories = {});

    // On when an entry that is not switched off starts this program, as the desktop-entry reader
    // that launches programs reads it; not found when the program is missing, or the entry starts
    // another one (a copy that was moved or removed) or nothing at all (the reader refuses it).
    LoginItemStatus status() override;
    std::optional<QString> registerMainApp() override;
    // Removes the user's entry; a system entry is switched off by a user entry that hides it.
    std::optional<QString> unregisterMainApp() override;
    // The autostart folder.
    QUrl managementLocation() override;

    QString entryPath() const;
    // The Exec value that starts `program` with no arguments: quoted, with the characters the
    // desktop entry format reserves escaped.
    static QString execValue(const QString& program);

private:
    bool executableFound() const;
    // The entry in force: the user's, else the first system one; empty when there is none.
    QString effectiveEntry() const;
    QString systemEntry() const;
    std::optional<QString> write(const QByteArray& content);

    QString m_directory;
    QString m_executable;
    QStringList m_systemDirectories;
};

} // namespace kestrum
