// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HardwareMonitor.h"
#include "support/HardwarePrint.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using NoticeText = std::pair<QString, QString>;
using Sources = std::optional<QList<QVariantMap>>;

const QString kAC = kPowerStateAC;
const QString kOnBattery = kPowerStateBattery;

QVariantMap source(qint64 current, qint64 max = 100, const QString& state = kOnBattery)
{
    return SimPowerSources::battery(current, max, state);
}

NoticeText unplugged(int percent)
{
    return {QStringLiteral("Akkubetrieb"), QStringLiteral("MacBook bei %1 %.").arg(percent)};
}
NoticeText pluggedIn(int percent)
{
    return {QStringLiteral("Ladegerät verbunden"), QStringLiteral("MacBook bei %1 %.").arg(percent)};
}
NoticeText lowBattery(int percent)
{
    return {
        QStringLiteral("Akku wird knapp"), QStringLiteral("Noch %1 % – bald ein Ladegerät anschließen.").arg(percent)};
}

class HardwareTest : public ::testing::Test, public ModelFixture {
protected:
    void SetUp() override
    {
        model = make();
        seen = model->notices().size();
    }

    // The notices added since the last call, in the order they were added (the newest is last).
    QList<NoticeText> newNotices()
    {
        QList<NoticeText> out;
        const QList<Notice>& all = model->notices();
        for (qsizetype i = all.size() - seen - 1; i >= 0; --i)
            out.append({all[i].title, all[i].detail});
        seen = all.size();
        return out;
    }

    // A reading after construction: the fifth heartbeat reads the hardware.
    void laterReading()
    {
        for (int n = 0; n < 5; ++n)
            model->tick();
    }

    std::unique_ptr<Model> model;
    qsizetype seen = 0;
};

struct PowerStep {
    Sources info;
    qint64 battery;
    bool charging;
    bool hasBattery;
    QList<NoticeText> notices;
};

struct PowerCase {
    const char* name;
    QList<PowerStep> steps;
};

TEST_F(HardwareTest, PowerSequences)
{
    const QList<PowerCase> cases = {
        {"57 % on AC, then unplugged",
            {
                {QList{source(57, 100, kAC)}, 57, true, true, {}},
                {QList{source(57)}, 57, false, true, {unplugged(57)}},
            }},
        {"unplugged at 15 %: the low-battery notice lands on top",
            {
                {QList{source(15, 100, kAC)}, 15, true, true, {}},
                {QList{source(15)}, 15, false, true, {unplugged(15), lowBattery(15)}},
            }},
        {"discharging from 22 %, re-armed only by the charger",
            {
                {QList{source(22)}, 22, false, true, {}},
                {QList{source(20)}, 20, false, true, {lowBattery(20)}},
                {QList{source(19)}, 19, false, true, {}},
                {QList{source(24)}, 24, false, true, {}},
                {QList{source(19)}, 19, false, true, {}},
                {QList{source(24, 100, kAC)}, 24, true, true, {pluggedIn(24)}},
                {QList{source(18)}, 18, false, true, {unplugged(18), lowBattery(18)}},
            }},
        {"re-armed above 25 %, not at 25 %",
            {
                {QList{source(20)}, 20, false, true, {lowBattery(20)}},
                {QList{source(25)}, 25, false, true, {}},
                {QList{source(20)}, 20, false, true, {}},
                {QList{source(26)}, 26, false, true, {}},
                {QList{source(20)}, 20, false, true, {lowBattery(20)}},
            }},
        {"first reading on battery at a low charge",
            {
                {QList{source(12)}, 12, false, true, {lowBattery(12)}},
            }},
        {"percent of a capacity that is not 100, remainder dropped",
            {
                {QList{source(999, 1000, kAC)}, 99, true, true, {}},
                {QList{source(1, 3)}, 33, false, true, {unplugged(33)}},
            }},
        {"capacity 0 of 100 is an empty battery",
            {
                {QList{source(0)}, 0, false, true, {lowBattery(0)}},
            }},
        {"max capacity 0 changes nothing",
            {
                {QList{source(57, 0, kAC)}, 0, false, false, {}},
                {QList{source(57, 100, kAC)}, 57, true, true, {}},
                {QList{source(5, 0)}, 57, true, true, {}},
                {QList{source(5, -1)}, 57, true, true, {}},
            }},
        {"no power sources",
            {
                {std::nullopt, 0, false, false, {}},
                {QList<QVariantMap>{}, 0, false, false, {}},
                {std::nullopt, 0, false, false, {}},
            }},
        {"information lost after a reading keeps the values",
            {
                {QList{source(40, 100, kAC)}, 40, true, true, {}},
                {std::nullopt, 40, true, true, {}},
                {QList<QVariantMap>{}, 40, true, true, {}},
                {QList{source(40)}, 40, false, true, {unplugged(40)}},
            }},
        {"several sources run through the steps one after another",
            {
                {QList{source(80, 100, kAC), source(10)}, 10, false, true, {unplugged(10), lowBattery(10)}},
                {QList{source(80, 100, kAC), source(10)}, 10, false, true,
                    {pluggedIn(80), unplugged(10), lowBattery(10)}},
            }},
        {"unusable sources are skipped, the usable one counts",
            {
                {QList{QVariantMap{}, source(90, 0, kAC),
                     QVariantMap{{kPowerCurrentCapacity, QStringLiteral("57")}, {kPowerMaxCapacity, 100}},
                     QVariantMap{{kPowerCurrentCapacity, 57.0}, {kPowerMaxCapacity, 100}},
                     QVariantMap{{kPowerCurrentCapacity, 57}},
                     QVariantMap{{kPowerCurrentCapacity, 30}, {kPowerMaxCapacity, 60}, {kPowerSourceState, kAC}}},
                    50, true, true, {}},
            }},
        {"only the exact text \"AC Power\" is charging",
            {
                {QList{QVariantMap{{kPowerCurrentCapacity, 60}, {kPowerMaxCapacity, 100}}}, 60, false, true, {}},
                {QList{source(60, 100, QStringLiteral("ac power"))}, 60, false, true, {}},
                {QList{QVariantMap{{kPowerCurrentCapacity, 60}, {kPowerMaxCapacity, 100}, {kPowerSourceState, 1}}}, 60,
                    false, true, {}},
                {QList{source(60, 100, kAC)}, 60, true, true, {pluggedIn(60)}},
            }},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int n = 0;
        for (const PowerStep& step : c.steps) {
            SCOPED_TRACE(::testing::Message() << "reading " << ++n);
            sim.power.info = step.info;
            laterReading();
            EXPECT_EQ(model->hardwareMonitor().battery(), step.battery);
            EXPECT_EQ(model->hardwareMonitor().charging(), step.charging);
            EXPECT_EQ(model->hardwareMonitor().hasBattery(), step.hasBattery);
            EXPECT_EQ(newNotices(), step.notices);
        }
    }
}

TEST_F(HardwareTest, NoticesAreStored)
{
    sim.power.info = QList{source(15, 100, kAC)};
    laterReading();
    sim.power.info = QList{source(15)};
    laterReading();
    ASSERT_GE(model->notices().size(), 2);
    EXPECT_EQ(model->notices()[0].title, QStringLiteral("Akku wird knapp"));
    EXPECT_EQ(model->notices()[1].title, QStringLiteral("Akkubetrieb"));
    EXPECT_EQ(Notice::decodeList(*suite->data(QStringLiteral("notices.v1"))), model->notices());
}

struct MicCase {
    const char* name;
    std::optional<InputDeviceReading> input;
    bool writable;
    bool microphone;
    bool muted;
    bool available;
    // After one toggleMute().
    bool mutedAfterToggle;
    bool failureMessage;
};

TEST_F(HardwareTest, Microphone)
{
    const QString failure = QStringLiteral("Dieses Mikrofon unterstützt keine Hardware-Stummschaltung.");
    const QList<MicCase> cases = {
        {"no default input device", std::nullopt, true, false, false, false, false, true},
        {"in use, not muted, settable", InputDeviceReading{true, false, true}, true, true, false, true, true, false},
        {"idle and muted, settable", InputDeviceReading{false, true, true}, true, false, true, true, false, false},
        {"mute not settable", InputDeviceReading{true, true, false}, false, true, true, false, true, true},
        {"mute not settable, not muted", InputDeviceReading{false, false, false}, false, false, false, false, false,
            true},
        {"every reading failed", InputDeviceReading{std::nullopt, std::nullopt, std::nullopt}, false, false, false,
            false, false, true},
        {"settable reading failed, the write still works", InputDeviceReading{true, false, std::nullopt}, true, true,
            false, false, true, false},
    };
    for (const MicCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        sim.audio.input = c.input;
        sim.audio.muteWritable = c.writable;
        sim.audio.writes.clear();
        laterReading();
        EXPECT_EQ(model->hardwareMonitor().microphone(), c.microphone);
        EXPECT_EQ(model->hardwareMonitor().micMuted(), c.muted);
        EXPECT_EQ(model->hardwareMonitor().micAvailable(), c.available);

        const int readsBefore = sim.power.reads;
        model->toggleMute();
        EXPECT_EQ(sim.audio.writes, QList<bool>{!c.muted});
        EXPECT_EQ(sim.power.reads, readsBefore + 1) << "the hardware is read again";
        EXPECT_EQ(model->hardwareMonitor().micMuted(), c.mutedAfterToggle);
        EXPECT_EQ(model->message(), c.failureMessage ? failure : QString());
    }
}

TEST_F(HardwareTest, ToggleMuteFlipsBackAndForth)
{
    sim.audio.input = InputDeviceReading{false, false, true};
    model->refreshHardware();
    model->toggleMute();
    EXPECT_TRUE(model->hardwareMonitor().micMuted());
    model->toggleMute();
    EXPECT_FALSE(model->hardwareMonitor().micMuted());
    EXPECT_EQ(sim.audio.writes, (QList<bool>{true, false}));
    EXPECT_TRUE(model->message().isEmpty());
}

TEST_F(HardwareTest, MuteFailureMessageClearsAfterSixSeconds)
{
    model->toggleMute();
    EXPECT_FALSE(model->message().isEmpty());
    sim.scheduler.advance(5.9);
    EXPECT_FALSE(model->message().isEmpty());
    sim.scheduler.advance(0.2);
    EXPECT_TRUE(model->message().isEmpty());
}

TEST_F(HardwareTest, MicrophoneGoneAfterAReadingLowersTheFlags)
{
    sim.audio.input = InputDeviceReading{true, true, true};
    laterReading();
    sim.audio.input.reset();
    laterReading();
    EXPECT_FALSE(model->hardwareMonitor().microphone());
    EXPECT_FALSE(model->hardwareMonitor().micMuted());
    EXPECT_FALSE(model->hardwareMonitor().micAvailable());
}

AudioDevice wired(AudioTransport transport, const QString& name)
{
    return {transport, name};
}

struct DeviceStep {
    // A reading made during construction (the heartbeat has not counted yet).
    bool first;
    std::optional<QList<AudioDevice>> list;
    QStringList devices;
    QStringList announced;
};

struct DeviceCase {
    const char* name;
    QList<DeviceStep> steps;
};

TEST_F(HardwareTest, BluetoothDevices)
{
    const QString airPods = QStringLiteral("AirPods");
    const QString headset = QStringLiteral("Kopfhörer");
    const AudioDevice speakers = wired(AudioTransport::builtIn, QStringLiteral("Lautsprecher"));
    const auto bt = SimAudioDevices::bluetooth;
    const QList<DeviceCase> cases = {
        {"present at start, gone, back again",
            {
                {true, QList{speakers, bt(airPods)}, {airPods}, {}},
                {false, QList{speakers, bt(airPods)}, {airPods}, {}},
                {false, QList{speakers}, {}, {}},
                {false, QList{bt(airPods), speakers}, {airPods}, {airPods}},
            }},
        {"connected later",
            {
                {true, QList{speakers}, {}, {}},
                {false, QList{speakers, bt(headset)}, {headset}, {headset}},
                {false, QList{speakers, bt(headset)}, {headset}, {}},
            }},
        {"two devices of one name: listed twice, announced once",
            {
                {true, QList{speakers}, {}, {}},
                {false, QList{bt(headset), speakers, bt(headset)}, {headset, headset}, {headset}},
            }},
        {"several new devices, in the system's order",
            {
                {true, QList{speakers}, {}, {}},
                {false, QList{bt(headset), AudioDevice{AudioTransport::bluetoothLowEnergy, airPods}},
                    {headset, airPods}, {headset, airPods}},
            }},
        {"wired and built-in devices never, whatever their names",
            {
                {false,
                    QList{wired(AudioTransport::usb, QStringLiteral("Bluetooth Headset")),
                        wired(AudioTransport::builtIn, airPods), wired(AudioTransport::other, headset)},
                    {}, {}},
            }},
        {"a failed list or an empty one keeps what was read",
            {
                {true, QList{bt(airPods)}, {airPods}, {}},
                {false, std::nullopt, {airPods}, {}},
                {false, QList<AudioDevice>{}, {airPods}, {}},
                {false, QList{bt(airPods)}, {airPods}, {}},
            }},
        {"devices whose transport or name cannot be read are skipped",
            {
                {false,
                    QList{AudioDevice{std::nullopt, airPods}, AudioDevice{AudioTransport::bluetooth, std::nullopt},
                        AudioDevice{AudioTransport::bluetooth, QString()}, bt(headset)},
                    {headset}, {headset}},
            }},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int n = 0;
        for (const DeviceStep& step : c.steps) {
            SCOPED_TRACE(::testing::Message() << "reading " << ++n);
            sim.audio.list = step.list;
            if (step.first) {
                model->refreshHardware();
            } else {
                laterReading();
            }
            EXPECT_EQ(model->hardwareMonitor().devices(), step.devices);
            QStringList announced;
            for (const NoticeText& notice : newNotices()) {
                EXPECT_EQ(notice.first, QStringLiteral("Gerät verbunden"));
                announced.append(notice.second);
            }
            EXPECT_EQ(announced, step.announced);
        }
    }
}

TEST_F(HardwareTest, Camera)
{
    struct Case {
        QList<VideoDevice> devices;
        bool inUse;
    };
    const VideoDevice idle{QStringLiteral("video0"), false};
    const VideoDevice busy{QStringLiteral("video2"), true};
    for (const Case& c : {Case{{}, false}, Case{{idle}, false}, Case{{idle, busy}, true}, Case{{busy, idle}, true},
             Case{{idle, idle}, false}}) {
        sim.cameras.devices = c.devices;
        model->refreshHardware();
        EXPECT_EQ(model->hardwareMonitor().camera(), c.inUse) << c.devices.size() << " devices";
    }
}

TEST_F(HardwareTest, EveryReadingIsAssignedAlsoWhenUnchanged)
{
    sim.power.info = QList{source(50)};
    sim.audio.input = InputDeviceReading{false, false, true};
    sim.audio.list = QList{SimAudioDevices::bluetooth(QStringLiteral("AirPods"))};
    HardwareMonitor* m = &model->hardwareMonitor();
    QSignalSpy battery(m, &HardwareMonitor::batteryChanged), hasBattery(m, &HardwareMonitor::hasBatteryChanged),
        charging(m, &HardwareMonitor::chargingChanged), camera(m, &HardwareMonitor::cameraChanged),
        microphone(m, &HardwareMonitor::microphoneChanged), muted(m, &HardwareMonitor::micMutedChanged),
        available(m, &HardwareMonitor::micAvailableChanged), devices(m, &HardwareMonitor::devicesChanged);
    model->refreshHardware();
    model->refreshHardware();
    for (QSignalSpy* spy : {&battery, &hasBattery, &charging, &camera, &microphone, &muted, &available, &devices})
        EXPECT_EQ(spy->count(), 2);
}

TEST_F(HardwareTest, ReadAtConstructionWithServicesAndOnEveryFifthHeartbeat)
{
    sim.power.info = QList{source(57, 100, kAC)};
    sim.audio.list = QList{SimAudioDevices::bluetooth(QStringLiteral("AirPods"))};
    sim.power.reads = 0;
    auto running = std::make_unique<Model>(sim.platform(), suite, true, board, historyFile());
    running->stopTimer();
    EXPECT_EQ(sim.power.reads, 1);
    EXPECT_EQ(running->hardwareMonitor().battery(), 57);
    EXPECT_EQ(running->hardwareMonitor().devices(), QStringList{QStringLiteral("AirPods")});
    ASSERT_EQ(running->notices().size(), 1) << "no notice for what is there at start";
    EXPECT_EQ(running->notices().first().title, QStringLiteral("Willkommen bei Kestrum"));

    for (int n = 1; n <= 10; ++n) {
        running->tick();
        EXPECT_EQ(sim.power.reads, 1 + n / 5) << "heartbeat " << n;
    }
}

} // namespace
