// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/AppIdentity.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum::installed {

// The applications the desktop entries of these folders install (an id in an earlier folder hides
// the same id in later ones), names read for `locale`; hidden entries and other types left out.
QList<InstalledProgram> read(const QStringList& folders, const QString& locale);
// The entry file of a desktop file id in the first folder that has one.
std::optional<QString> entryPath(const QStringList& folders, const QString& id);
// The name the entry of a desktop file id gives for `locale`; none without such an entry or name.
std::optional<QString> name(const QStringList& folders, const QString& id, const QString& locale);

// What read() gives, read again only when one of the folders changed (an entry added, removed or
// replaced), other folders or another locale are asked for: a few hundred entries take tens of
// milliseconds to read. Any thread.
class Catalog {
public:
    QList<InstalledProgram> programs(const QStringList& folders, const QString& locale);

private:
    QMutex m_mutex;
    QStringList m_stamp;
    QList<InstalledProgram> m_programs;
};

} // namespace kestrum::installed
