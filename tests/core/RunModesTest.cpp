// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RunModes.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimScreenCapture.h"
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

} // namespace
} // namespace kestrum
