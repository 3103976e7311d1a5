#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace kestrum::test;

namespace {

// The lines of the groups that exist, in their fixed order.
const QByteArray kExpected
    = "PASS: clipboard deduplication/order/no automatic limit/pause; concealed and blank data excluded; copy "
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

} // namespace
