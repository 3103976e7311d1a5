// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// The real binary, with no display, no platform plugin choice and no reachable session bus.
test::ProcessResult runHeadless(const QStringList& args)
{
    QStringList envArgs = {QStringLiteral("-u"), QStringLiteral("DISPLAY"), QStringLiteral("-u"),
        QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("-u"), QStringLiteral("WAYLAND_DISPLAY"),
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"), test::kestrumBinary()};
    return test::runProgram(QStringLiteral("/usr/bin/env"), envArgs + args);
}

class RunModesBinary : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::kestrumBinary().isEmpty())
            GTEST_FAIL() << "KESTRUM_BINARY is not set";
    }
};

TEST_F(RunModesBinary, ProbePrintsOneLineWithoutAnApplication)
{
    const auto r = runHeadless({QStringLiteral("--permission-probe")});
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
        QByteArray(R"({"accessibility":false,"screenCapture":true})"
                   "\n"));
}

TEST_F(RunModesBinary, ProbeWinsOverTheSelfTest)
{
    for (const QStringList& args :
        {QStringList{"--permission-probe", "--self-test"}, QStringList{"--self-test", "--permission-probe"}}) {
        const auto r = runHeadless(args);
        EXPECT_FALSE(r.crashed) << r.err.toStdString();
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out,
            QByteArray(R"({"accessibility":false,"screenCapture":true})"
                       "\n"))
            << args.join(' ').toStdString();
    }
}

TEST_F(RunModesBinary, SelfTestRunsWithoutADisplayAndPrintsOnlyPassLines)
{
    const auto r = runHeadless({QStringLiteral("--self-test")});
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const auto& line : lines)
        EXPECT_TRUE(line.startsWith(QLatin1String("PASS: "))) << line.toStdString();
}

} // namespace
} // namespace kestrum
