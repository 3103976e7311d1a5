// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include "capture/CameraMirror.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using Type = CameraDevice::Type;
using Failure = CameraSession::Failure;

CameraDevice cam(const char* id, Type type)
{
    return CameraDevice{QString::fromLatin1(id), QString::fromLatin1(id), type};
}

TEST(CameraChoiceTest, BuiltInFirstElseTheFirst)
{
    struct Case {
        QList<CameraDevice> cameras;
        std::optional<QString> chosen;
    } cases[] = {
        {{}, std::nullopt},
        {{cam("usb", Type::external)}, QStringLiteral("usb")},
        {{cam("usb", Type::external), cam("lid", Type::builtInWideAngle)}, QStringLiteral("lid")},
        {{cam("lid", Type::builtInWideAngle), cam("usb", Type::external)}, QStringLiteral("lid")},
        {{cam("a", Type::external), cam("b", Type::external)}, QStringLiteral("a")},
        {{cam("a", Type::builtInWideAngle), cam("b", Type::builtInWideAngle)}, QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        const auto chosen = mirror::preferredCamera(c.cameras);
        EXPECT_EQ(chosen ? std::optional<QString>(chosen->id) : std::nullopt, c.chosen);
    }
}

class CameraMirrorTest : public ::testing::Test {
protected:
    void SetUp() override { sim.cameras.cameras = {cam("usb", Type::external), cam("lid", Type::builtInWideAngle)}; }
    CameraMirror& make()
    {
        mirror = std::make_unique<CameraMirror>(sim.cameras, sim.scheduler);
        return *mirror;
    }
    SimCameraSession& session() { return *sim.cameras.session; }

    SimPlatform sim;
    std::unique_ptr<CameraMirror> mirror;
};

TEST_F(CameraMirrorTest, StartRunsTheBuiltInCameraAndASecondStartChangesNothing)
{
    sim.cameras.deferStarts = true;
    CameraMirror& m = make();
    EXPECT_EQ(m.status(), mirror::kIdle);
    m.start();
    EXPECT_TRUE(m.starting());
    EXPECT_EQ(m.status(), mirror::kPreparing);
    ASSERT_TRUE(session().opened);
    EXPECT_EQ(session().opened->id, QStringLiteral("lid"));
    m.start();
    EXPECT_EQ(session().starts, 1) << "a start while starting";
    session().finishStart();
    EXPECT_TRUE(m.running());
    EXPECT_FALSE(m.starting());
    EXPECT_EQ(m.status(), mirror::kActive);
    m.start();
    EXPECT_EQ(session().starts, 1) << "a start while running";
}

TEST_F(CameraMirrorTest, StopDuringAPendingAccessAnswerDropsIt)
{
    sim.cameras.status = CameraAuthorization::notDetermined;
    CameraMirror& m = make();
    for (bool granted : {true, false}) {
        m.start();
        ASSERT_EQ(sim.cameras.pendingRequests(), 1u);
        m.stop();
        EXPECT_EQ(m.status(), mirror::kStopped);
        sim.cameras.answer(granted);
        EXPECT_FALSE(m.running());
        EXPECT_FALSE(m.starting());
        EXPECT_FALSE(m.denied()) << "a dropped refusal is no refusal";
        EXPECT_EQ(m.status(), mirror::kStopped);
        EXPECT_EQ(session().starts, 0);
        EXPECT_FALSE(session().isRunning());
        EXPECT_EQ(session().inputCount(), 0);
    }
}

TEST_F(CameraMirrorTest, StopDuringTheStartKeepsTheCameraOff)
{
    sim.cameras.deferStarts = true;
    CameraMirror& m = make();
    m.start();
    m.stop();
    // The camera comes up all the same.
    session().finishStart(true);
    EXPECT_FALSE(m.running());
    EXPECT_EQ(m.status(), mirror::kStopped);
    EXPECT_FALSE(session().isRunning());
    EXPECT_EQ(session().inputCount(), 0);
}

TEST_F(CameraMirrorTest, ALateSuccessAfterTheTimeOutLeavesTheCameraOff)
{
    sim.cameras.deferStarts = true;
    CameraMirror& m = make();
    m.start();
    sim.scheduler.advance(CameraMirror::kStartTimeout - 0.1);
    EXPECT_TRUE(m.starting());
    sim.scheduler.advance(0.1);
    EXPECT_FALSE(m.starting());
    EXPECT_FALSE(m.running());
    EXPECT_EQ(m.status(), mirror::kStartFailed);
    EXPECT_GE(session().stops, 1) << "given up on, the camera is switched off";
    session().finishStart(true);
    EXPECT_FALSE(m.running());
    EXPECT_EQ(m.status(), mirror::kStartFailed);
    EXPECT_FALSE(session().isRunning()) << "a camera that came up late goes off again";
    // The next start is a start like any other.
    m.start();
    session().finishStart();
    EXPECT_TRUE(m.running());
    EXPECT_TRUE(session().isRunning());
}

TEST_F(CameraMirrorTest, FailuresEndInTheirTexts)
{
    struct Case {
        QList<CameraDevice> cameras;
        std::optional<Failure> failure;
        QString status;
    } cases[] = {
        {{}, std::nullopt, mirror::kNoCamera},
        {{cam("usb", Type::external)}, Failure::openInput, mirror::kOpenFailed},
        {{cam("usb", Type::external)}, Failure::addInput, mirror::kUnavailable},
        {{cam("usb", Type::external)}, Failure::start, mirror::kStartFailed},
    };
    for (const Case& c : cases) {
        sim.cameras.cameras = c.cameras;
        sim.cameras.startFailure = c.failure;
        CameraMirror& m = make();
        m.start();
        EXPECT_EQ(m.status(), c.status);
        EXPECT_FALSE(m.running());
        EXPECT_FALSE(m.starting());
        EXPECT_FALSE(m.denied());
        EXPECT_FALSE(session().isRunning());
    }
}

TEST_F(CameraMirrorTest, ARefusalSetsDeniedUntilTheNextStart)
{
    for (auto refused : {CameraAuthorization::denied, CameraAuthorization::restricted}) {
        sim.cameras.status = refused;
        CameraMirror& m = make();
        m.start();
        EXPECT_TRUE(m.denied());
        EXPECT_EQ(m.status(), mirror::kDenied);
        EXPECT_FALSE(m.starting());
        m.stop();
        EXPECT_TRUE(m.denied()) << "stop leaves it";
        sim.cameras.status = CameraAuthorization::notDetermined;
        m.start();
        EXPECT_FALSE(m.denied()) << "reset before asking again";
        sim.cameras.answer(false);
        EXPECT_TRUE(m.denied());
    }
}

TEST_F(CameraMirrorTest, InterruptionWhileIdleStartingOrRunning)
{
    CameraMirror& m = make();
    Q_EMIT session().interrupted();
    EXPECT_EQ(m.status(), mirror::kIdle) << "idle: nothing happens";
    EXPECT_EQ(session().stops, 0);

    m.start();
    ASSERT_TRUE(m.running());
    Q_EMIT session().interrupted();
    EXPECT_FALSE(m.running());
    EXPECT_EQ(m.status(), mirror::kInterrupted);
    EXPECT_FALSE(session().isRunning());

    sim.cameras.deferStarts = true;
    CameraMirror& s = make();
    s.start();
    Q_EMIT session().interrupted();
    EXPECT_FALSE(s.starting());
    EXPECT_EQ(s.status(), mirror::kInterrupted);
    session().finishStart(true);
    EXPECT_FALSE(s.running()) << "the interrupted start is dropped";
}

TEST_F(CameraMirrorTest, GoingAwayStopsTheSession)
{
    CameraMirror& m = make();
    m.start();
    QPointer<SimCameraSession> s = sim.cameras.session;
    ASSERT_TRUE(s->isRunning());
    const int stops = s->stops;
    mirror.reset();
    EXPECT_TRUE(s.isNull() || s->stops > stops);
}

} // namespace
