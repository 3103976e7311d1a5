// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/InstalledPrograms.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

namespace kestrum::installed {

namespace {
constexpr int kMaxEntries = 4096;
constexpr int kMaxName = 512;
} // namespace

QList<InstalledProgram> read(const QStringList& folders, const QString& locale)
{
    QList<InstalledProgram> out;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& file : files.mid(0, kMaxEntries)) {
            const QString id = file.chopped(8);
            if (seen.contains(id) || !appidentity::isDesktopId(id))
                continue;
            seen.insert(id);
            const auto entry = DesktopEntry::read(folder + QLatin1Char('/') + file, locale);
            if (!entry || entry->hidden || entry->type != QLatin1String("Application"))
                continue;
            out.append(InstalledProgram::of(id, *entry));
        }
    }
    return out;
}

std::optional<QString> entryPath(const QStringList& folders, const QString& id)
{
    if (!appidentity::isDesktopId(id))
        return std::nullopt;
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + id + QStringLiteral(".desktop");
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

std::optional<QString> name(const QStringList& folders, const QString& id, const QString& locale)
{
    const auto file = entryPath(folders, id);
    if (!file)
        return std::nullopt;
    const auto entry = DesktopEntry::read(*file, locale);
    if (!entry || entry->name.isEmpty())
        return std::nullopt;
    return entry->name.left(kMaxName);
}

QList<InstalledProgram> Catalog::programs(const QStringList& folders, const QString& locale)
{
    // Taken before the folders are read: a change while they are read is read again next time.
    QStringList stamp{locale};
    for (const QString& folder : folders)
        stamp << folder << QString::number(QFileInfo(folder).lastModified().toMSecsSinceEpoch());
    QMutexLocker lock(&m_mutex);
    if (m_stamp == stamp)
        return m_programs;
    lock.unlock();
    QList<InstalledProgram> out = read(folders, locale);
    lock.relock();
    m_programs = out;
    m_stamp = std::move(stamp);
    return out;
}

} // namespace kestrum::installed
