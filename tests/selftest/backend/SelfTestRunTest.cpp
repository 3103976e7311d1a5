// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrum::test;

namespace {

// All thirteen lines, in their fixed order.
const QByteArray kExpected
    = "PASS: automation permission mapping; stopped playback and closed players are not denied access\n"
      "PASS: note persistence/editing; pin persistence/removal; workspace validation/deduplication; mini persistence; "
      "clipboard classification\n"
      "PASS: MET Norway forecast selection, stale/future data, night symbols, persisted cache, coordinate precision, "
      "conditional requests, expiry and backoff\n"
      "PASS: notification/music wing never exceeds closed-notch height; 24/32/37-point notches and offset displays\n"
      "PASS: Apple menu filtering; notification opt-in/persistence, semantic counters, baseline, increases, resets, "
      "absent labels\n"
      "PASS: menu integration opt-in and selection persistence; toast defaults/settings; actual track changes versus "
      "startup, pause, seek, resume and temporary player absence\n"
      "PASS: first-launch setup; interrupted setup resumes; completed setup stays completed; step bounds\n"
      "PASS: immediate hover; notch top edge and approach zone; leave/reenter after explicit close; old delay "
      "migration and custom delay preservation\n"
      "PASS: real notch dimensions including display offsets; no-notch fallback; weather decoding/night icons; capture "
      "arguments and paths\n"
      "PASS: note undo/redo/isolation; preferences persistence; all layout dimensions; hover "
      "open/leave/reentry/locks/keyboard/suppression; media seek limits and progress; draft persistence\n"
      "PASS: clipboard deduplication/order/no automatic limit/pause; concealed and blank data excluded; copy feedback "
      "loop prevented\n"
      "PASS: 250 local history records survive model/database reopening with IDs/dates/order; pins/events/focus "
      "persist; copy/old limits never delete; individual deletion and clearing remain deleted; Unicode/NUL roundtrip\n"
      "PASS: timer start/pause/reset/expiration/restart; event retention\n";

TEST(SelfTestRun, PrintsItsLinesAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        QStringList env;
    };
    const Case cases[] = {
        {"C locale", {QStringLiteral("LC_ALL=C.UTF-8")}},
        {"plain C locale", {QStringLiteral("LC_ALL=C")}},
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

// A check that fails in the middle of the run ends it before its group's line: a file-size limit
// lets the small settings files through but not the 250-record history file, so the history
// group fails after eleven lines and leaves its folder behind.
TEST(SelfTestRun, AFailedCheckInTheRunEndsItBeforeItsLine)
{
    QTemporaryDir tmp;
    QTemporaryDir home;
    ASSERT_TRUE(tmp.isValid() && home.isValid());
    const QStringList env = {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("TMPDIR=") + tmp.path(),
        QStringLiteral("HOME=") + home.path(), QStringLiteral("XDG_CONFIG_HOME=") + home.filePath("config"),
        QStringLiteral("XDG_DATA_HOME=") + home.filePath("data")};
    // An ignored SIGXFSZ stays ignored across exec: a write past the limit fails instead of
    // killing the process.
    const ProcessResult r = runProgram(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 16; exec \"$0\" --self-test"), kestrumBinary()},
        env, 120000);
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_NE(r.exitCode, 0);
    const QList<QByteArray> lines = kExpected.split('\n');
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(r.out, lines.mid(0, 11).join('\n') + '\n');
    EXPECT_TRUE(r.err.contains("self-test failed: history file can be written")) << r.err.toStdString();
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("Kestrum-history-*")}, QDir::Dirs).size(), 1)
        << "the failing group's folder stays";
}

} // namespace
