// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PulseAudioDevices.h"
#include "support/HardwarePrint.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrum;
using namespace kestrum::test;

namespace {

constexpr int kDeadlineMs = PulseServer::kDeadlineMs;

class PulseAudioDevicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << "the test's sound server did not come up";
        audio = std::make_unique<PulseAudioDevices>(server.address().toUtf8());
        ASSERT_TRUE(QTest::qWaitFor([this] { return audio->connected(); }, kDeadlineMs));
    }

    bool inputBecomes(const std::optional<InputDeviceReading>& expected)
    {
        return QTest::qWaitFor([&] { return audio->defaultInput() == expected; }, kDeadlineMs);
    }
    bool devicesBecome(const QList<AudioDevice>& expected)
    {
        return QTest::qWaitFor([&] { return audio->devices() == std::optional(expected); }, kDeadlineMs);
    }

    PulseServer server;
    std::unique_ptr<PulseAudioDevices> audio;
    const InputDeviceReading idle{false, false, true};
    const AudioDevice mic{AudioTransport::other, QStringLiteral("Mikrofon")};
};

TEST_F(PulseAudioDevicesTest, MicrophoneFollowsTheServer)
{
    EXPECT_EQ(audio->defaultInput(), std::optional(idle));

    ASSERT_EQ(
        server.pactl({QStringLiteral("set-source-mute"), QStringLiteral("mic"), QStringLiteral("1")}).exitCode, 0);
    EXPECT_TRUE(inputBecomes(InputDeviceReading{false, true, true}));
    ASSERT_EQ(
        server.pactl({QStringLiteral("set-source-mute"), QStringLiteral("mic"), QStringLiteral("0")}).exitCode, 0);
    EXPECT_TRUE(inputBecomes(idle));

    QProcess recorder;
    server.startRecording(recorder, QStringLiteral("mic"));
    ASSERT_TRUE(recorder.waitForStarted(kDeadlineMs));
    EXPECT_TRUE(inputBecomes(InputDeviceReading{true, false, true})) << "a recording runs the source";
    recorder.terminate();
    recorder.waitForFinished(kDeadlineMs);
    EXPECT_TRUE(inputBecomes(idle));
}

TEST_F(PulseAudioDevicesTest, MuteWrittenThroughTheBackend)
{
    ASSERT_TRUE(audio->setDefaultInputMute(true));
    // Read back before the call returns, so the refresh right after shows it.
    EXPECT_EQ(audio->defaultInput(), std::optional(InputDeviceReading{false, true, true}));
    EXPECT_EQ(server.pactlOut({QStringLiteral("get-source-mute"), QStringLiteral("mic")}), QStringLiteral("Mute: yes"));

    ASSERT_TRUE(audio->setDefaultInputMute(false));
    EXPECT_EQ(audio->defaultInput(), std::optional(idle));
    EXPECT_EQ(server.pactlOut({QStringLiteral("get-source-mute"), QStringLiteral("mic")}), QStringLiteral("Mute: no"));
}

TEST_F(PulseAudioDevicesTest, DevicesFollowTheServer)
{
    EXPECT_EQ(audio->devices(), std::optional(QList{mic}));

    const QString bt = server.pactlOut(
        {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=bt"),
            QStringLiteral("sink_properties=\"device.bus=bluetooth device.description=Kopfhörer\"")});
    ASSERT_FALSE(bt.isEmpty());
    const QString usb = server.pactlOut(
        {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=usb"),
            QStringLiteral("sink_properties=\"device.bus=usb device.description=Headset\"")});
    ASSERT_FALSE(usb.isEmpty());
    // Sinks first, then sources; the sinks' monitors are no devices.
    EXPECT_TRUE(devicesBecome({{AudioTransport::bluetooth, QStringLiteral("Kopfhörer")},
        {AudioTransport::usb, QStringLiteral("Headset")}, mic}));

    ASSERT_EQ(server.pactl({QStringLiteral("unload-module"), bt}).exitCode, 0);
    EXPECT_TRUE(devicesBecome({{AudioTransport::usb, QStringLiteral("Headset")}, mic}));

    // A monitor as the default source is no microphone.
    ASSERT_EQ(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("usb.monitor")}).exitCode, 0);
    EXPECT_TRUE(inputBecomes(std::nullopt));
    EXPECT_FALSE(audio->setDefaultInputMute(true));
    ASSERT_EQ(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}).exitCode, 0);
    EXPECT_TRUE(inputBecomes(idle));

    // Without any input device.
    ASSERT_EQ(server.pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-source")}).exitCode, 0);
    ASSERT_EQ(server.pactl({QStringLiteral("unload-module"), usb}).exitCode, 0);
    EXPECT_TRUE(devicesBecome({}));
    EXPECT_EQ(audio->defaultInput(), std::nullopt);
    EXPECT_FALSE(audio->setDefaultInputMute(true));
}

TEST_F(PulseAudioDevicesTest, ServerGoneAndBack)
{
    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !audio->connected(); }, kDeadlineMs));
    EXPECT_EQ(audio->defaultInput(), std::nullopt);
    EXPECT_EQ(audio->devices(), std::nullopt);
    EXPECT_FALSE(audio->setDefaultInputMute(true)) << "a write without a server fails";

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(inputBecomes(idle)) << "connected again";
    EXPECT_EQ(audio->devices(), std::optional(QList{mic}));
    EXPECT_TRUE(audio->setDefaultInputMute(true));
}

TEST(PulseAudioDevicesNoServerTest, ReadingsFailWithoutAServer)
{
    QTemporaryDir dir;
    PulseAudioDevices audio(QStringLiteral("unix:%1/none").arg(dir.path()).toUtf8());
    EXPECT_FALSE(audio.connected());
    EXPECT_EQ(audio.defaultInput(), std::nullopt);
    EXPECT_EQ(audio.devices(), std::nullopt);
    EXPECT_FALSE(audio.setDefaultInputMute(true));
}

} // namespace
