#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrum::test;

namespace {

// The lines of the groups that exist, in their fixed order.
const QByteArray kExpected
    = "PASS: automation permission mapping; stopped playback and closed players are not denied access\n"
      "PASS: note persistence/editing; pin persistence/removal; workspace validation/deduplication; mini "
      "persistence; clipboard classification\n"
      "PASS: immediate hover; notch top edge and approach zone; leave/reenter after explicit close; old delay "
      "migration and custom delay preservation\n"
      "PASS: clipboard deduplication/order/no automatic limit/pause; concealed and blank data excluded; copy "
      "feedback loop prevented\n"
      "PASS: 250 local history records survive model/database reopening with IDs/dates/order; pins/events/focus "
      "persist; copy/old limits never delete; individual deletion and clearing remain deleted; Unicode/NUL "
      "roundtrip\n"
      "PASS: timer start/pause/reset/expiration/restart; event retention\n";

TEST(SelfTestRun, PrintsItsLinesAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        QStringList env;
    };
    const Case cases[] = {
        {"C locale", {QStringLiteral("LC_ALL=C.UTF-8")}},
        {"German locale", {QStringLiteral("LC_ALL=de_DE.UTF-8"), QStringLiteral("LANG=de_DE.UTF-8")}},
        {"second run", {QStringLiteral("LC_ALL=C.UTF-8")}},
    };
    QTemporaryDir tmp;
    QTemporaryDir home;
    ASSERT_TRUE(tmp.isValid() && home.isValid());
    for (const Case& c : cases) {
        QStringList env = c.env;
        env << QStringLiteral("TMPDIR=") + tmp.path() << QStringLiteral("HOME=") + home.path()
            << QStringLiteral("XDG_CONFIG_HOME=") + home.path() + QStringLiteral("/config")
            << QStringLiteral("XDG_DATA_HOME=") + home.path() + QStringLiteral("/data");
        const ProcessResult r = runProgram(kestrumBinary(), {QStringLiteral("--self-test")}, env, 120000);
        EXPECT_FALSE(r.crashed) << c.name << r.err.toStdString();
        EXPECT_EQ(r.exitCode, 0) << c.name << r.err.toStdString();
        EXPECT_EQ(r.out, kExpected) << c.name;
        EXPECT_TRUE(QDir(tmp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << c.name << ": temporary folders are removed";
        EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << c.name << ": the user's settings and history are not touched";
    }
}

// A check that cannot hold ends the run at once: here the private folder cannot be made because
// the temporary directory lies below a plain file.
TEST(SelfTestRun, AFailedCheckEndsTheRunWithoutPassLines)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString blocker = scratch.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList env = {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("TMPDIR=") + blocker + "/tmp",
        QStringLiteral("HOME=") + scratch.path(), QStringLiteral("XDG_CONFIG_HOME=") + scratch.filePath("config"),
        QStringLiteral("XDG_DATA_HOME=") + scratch.filePath("data")};
    const ProcessResult r = runProgram(kestrumBinary(), {QStringLiteral("--self-test")}, env, 120000);
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray());
    EXPECT_TRUE(r.err.contains("self-test failed")) << r.err.toStdString();
}

} // namespace
