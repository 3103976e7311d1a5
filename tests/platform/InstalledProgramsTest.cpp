// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/InstalledPrograms.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace kestrum {
namespace {

void writeEntry(const QString& folder, const QString& id, const QByteArray& windowClass)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    file.write(
        "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=true\nStartupWMClass=" + windowClass + "\n");
}

// Gives a folder one fixed modification time in the past, so that a change now is told apart from
// it however coarse the file system's clock is.
void backdate(const QString& folder)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0) << folder.toStdString();
}

QStringList idsOf(const QList<InstalledProgram>& programs)
{
    QStringList out;
    for (const InstalledProgram& p : programs)
        out.append(p.id + QLatin1Char('=') + p.windowClass);
    return out;
}

// The catalog reads the folders again exactly when one of them changed, or others are asked for.
TEST(InstalledCatalog, ReadsAgainOnlyWhenAFolderChanged)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString user = root.filePath(QStringLiteral("user"));
    const QString system = root.filePath(QStringLiteral("system"));
    writeEntry(user, QStringLiteral("org.example.Editor"), "editor");
    writeEntry(system, QStringLiteral("org.example.Viewer"), "viewer");
    backdate(user);
    backdate(system);
    const QStringList folders{user, system};
    installed::Catalog catalog;
    EXPECT_EQ(idsOf(catalog.programs(folders, QString())),
        (QStringList{QStringLiteral("org.example.Editor=editor"), QStringLiteral("org.example.Viewer=viewer")}));

    // A folder whose time stayed (an entry rewritten in place leaves it so) is not read again.
    ASSERT_TRUE(QFile::remove(user + QStringLiteral("/org.example.Editor.desktop")));
    writeEntry(user, QStringLiteral("org.example.Editor"), "changed");
    backdate(user);
    EXPECT_EQ(idsOf(catalog.programs(folders, QString())).constFirst(), QStringLiteral("org.example.Editor=editor"));
    EXPECT_EQ(idsOf(catalog.programs({user}, QString())), QStringList{QStringLiteral("org.example.Editor=changed")})
        << "other folders are read afresh";

    // Installed and removed: the folders change.
    writeEntry(system, QStringLiteral("org.example.Player"), "player");
    ASSERT_TRUE(QFile::remove(user + QStringLiteral("/org.example.Editor.desktop")));
    EXPECT_EQ(idsOf(catalog.programs(folders, QString())),
        (QStringList{QStringLiteral("org.example.Player=player"), QStringLiteral("org.example.Viewer=viewer")}));
}

} // namespace
} // namespace kestrum
