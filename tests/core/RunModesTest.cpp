#include "core/RunModes.h"
#include "platform/sim/SimSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QString kProgram = QStringLiteral("/usr/bin/kestrum");

TEST(RunModes, ModeFromExactArguments)
{
    struct Case {
        QStringList args;
        RunMode mode;
    };
    const Case cases[] = {
        {{kProgram}, RunMode::normal},
        {{kProgram, "--permission-probe"}, RunMode::permissionProbe},
        {{kProgram, "--self-test"}, RunMode::selfTest},
        {{kProgram, "--permission-probe", "--self-test"}, RunMode::permissionProbe},
        {{kProgram, "--self-test", "--permission-probe"}, RunMode::permissionProbe},
        {{kProgram, "--verbose", "--self-test", "extra"}, RunMode::selfTest},
        {{kProgram, "--help", "-platform", "xcb"}, RunMode::normal},
        {{kProgram, "--self-test=1"}, RunMode::normal},
        {{kProgram, "--permission-probe=yes"}, RunMode::normal},
        {{kProgram, "--Self-Test"}, RunMode::normal},
        {{kProgram, " --self-test"}, RunMode::normal},
        {{kProgram, "-self-test"}, RunMode::normal},
        // The program path counts as an argument too.
        {{"--self-test"}, RunMode::selfTest},
        {{}, RunMode::normal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runModeFor(c.args), c.mode) << c.args.join(' ').toStdString();
}

TEST(RunModes, ProbeLineForEachPermissionState)
{
    struct Case {
        bool trusted;
        bool capture;
        const char* line;
    };
    const Case cases[] = {
        {false, false, R"({"accessibility":false,"screenCapture":false})"},
        {false, true, R"({"accessibility":false,"screenCapture":true})"},
        {true, false, R"({"accessibility":true,"screenCapture":false})"},
        {true, true, R"({"accessibility":true,"screenCapture":true})"},
    };
    for (const auto& c : cases) {
        SimAccessibility accessibility;
        accessibility.trusted = c.trusted;
        SimScreenCapture capture;
        capture.granted = c.capture;
        EXPECT_EQ(permissionProbeLine(accessibility, capture), QLatin1String(c.line));
        // The probe only looks: it neither prompts nor requests access.
        EXPECT_EQ(accessibility.prompts, 0);
        EXPECT_EQ(capture.requests, 0);
    }
}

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
