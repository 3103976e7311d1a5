// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AppIdentity.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace kestrum;

namespace {

// A package upgrade replaces the program of a process that keeps running: the kernel then names
// its executable "… (deleted)". It is still the same application.
TEST(ReplacedExecutableTest, AProgramUpgradedWhileItRunsIsTheSameApplication)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString program = bin + QStringLiteral("/chat");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Chat\nExec=chat\n", {}, {});
    ASSERT_TRUE(entry.has_value());
    const QList<InstalledProgram> installed{InstalledProgram::of(QStringLiteral("org.example.Chat"), *entry, {bin})};
    ASSERT_EQ(installed.constFirst().programs, QStringList{program});

    QProcess running;
    running.start(program, {QStringLiteral("600")});
    ASSERT_TRUE(running.waitForStarted(10000));
    const qint64 pid = running.processId();
    const QString exe = QStringLiteral("/proc/%1/exe").arg(pid);
    EXPECT_EQ(appidentity::programOf(pid, QStringLiteral("/proc")), program);
    EXPECT_EQ(appidentity::resolve(pid, QStringLiteral("/proc"), installed), QStringLiteral("org.example.Chat"));

    // The new version takes the old one's place, as a package manager renames it over.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program + QStringLiteral(".new")));
    ASSERT_EQ(::rename(QFile::encodeName(program + QStringLiteral(".new")).constData(),
                  QFile::encodeName(program).constData()),
        0);
    ASSERT_EQ(QFileInfo(exe).symLinkTarget(), program + QStringLiteral(" (deleted)")) << "what the kernel shows";
    EXPECT_EQ(appidentity::programOf(pid, QStringLiteral("/proc")), program);
    EXPECT_EQ(appidentity::resolve(pid, QStringLiteral("/proc"), installed), QStringLiteral("org.example.Chat"));

    running.kill();
    running.waitForFinished(10000);
}

} // namespace
