// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModelTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// The relaunch script as the shell runs it: the new instance starts only once the old process
// has gone, and a path with blanks and quotes stays one program.
TEST(RelaunchScript, WaitsForTheOldProcessThenStartsTheProgram)
{
    test::ModelFixture fixture;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/a b \"c\" 'd'");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/kestrum");
    const QString marker = dir.path() + QStringLiteral("/started");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$0\" > '%1'\n").arg(marker).toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(old.waitForStarted());
    fixture.sim.processes.path = program;
    fixture.sim.processes.pid = old.processId();
    auto m = fixture.make();
    m->restartApp();
    ASSERT_EQ(fixture.sim.processes.started.size(), 1);
    const auto& start = fixture.sim.processes.started.constFirst();

    QProcess relaunch;
    relaunch.start(start.program, start.arguments);
    ASSERT_TRUE(relaunch.waitForStarted());
    EXPECT_FALSE(relaunch.waitForFinished(500)) << "still waiting for the old process";
    EXPECT_FALSE(QFile::exists(marker));

    old.kill();
    old.waitForFinished();
    ASSERT_TRUE(relaunch.waitForFinished(10000));
    EXPECT_EQ(relaunch.exitCode(), 0);
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(), program);
}

} // namespace
} // namespace kestrum
