// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

// An installed application as its desktop entry names it and the program it starts.
struct InstalledProgram {
    // The desktop file id, without ".desktop".
    QString id;
    // Where its program lives, symbolic links resolved: TryExec's and Exec's (for a script an
    // interpreter runs, the script's).
    QStringList programs;
    // StartupWMClass; empty for none.
    QString windowClass;

    // The entry's programs looked up in `searchPath` (the environment's PATH when empty).
    static InstalledProgram of(const QString& id, const DesktopEntry& entry, const QStringList& searchPath = {});
};

// Which installed application a process belongs to, found the same way however it was started.
namespace appidentity {

// The program a process runs, symbolic links resolved: its executable, or for an interpreter the
// script it was given (a relative one from the process's working folder). Empty when unknown.
QString programOf(qint64 pid, const QString& procRoot);

// The application id of a process, in this order: its Flatpak id; the installed entry whose
// program it runs (several: the one whose window class or id its windows or its tray item name,
// then the one its launcher named, then the first id); the entry its windows' class names; the
// entry its tray item's own Id names; the systemd unit or desktop entry it was launched from;
// the name of its program (never an interpreter's). None when nothing gives a valid id.
std::optional<QString> resolve(qint64 pid, const QString& procRoot, const QList<InstalledProgram>& installed,
    const QString& itemId = {}, const QStringList& windowClasses = {});

// A desktop file id without its ".desktop": letters, digits, "_", "-", "." only, not starting
// with "." or "-", at most 255 long.
bool isDesktopId(const QString& id);

} // namespace appidentity

} // namespace kestrum
