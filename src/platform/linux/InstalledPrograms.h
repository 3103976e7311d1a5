// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/AppIdentity.h"

#include <QList>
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

} // namespace kestrum::installed
