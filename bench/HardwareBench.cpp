// SPDX-License-Identifier: GPL-3.0-or-later
// The hardware reading of the heartbeat: the model's refresh on the real Linux backends answering
// from their caches, against peers this program starts (a private bus with a stand-in UPower, a
// sound server of its own, video nodes in a temporary folder with the machine's real /proc).
#include "core/HardwareMonitor.h"
#include "main/BenchMain.h"
#include "model/Model.h"
#include "platform/linux/ProcCameras.h"
#include "platform/linux/PulseAudioDevices.h"
#include "platform/linux/UPowerSources.h"
#include "platform/sim/SimPlatform.h"
#include "support/FakeUPower.h"
#include "support/PulseServer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// A session bus of this program's own.
class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    const QString& address() const { return m_address; }
    QDBusConnection connection() const { return QDBusConnection::connectToBus(m_address, QStringLiteral("bench")); }

private:
    QProcess m_daemon;
    QString m_address;
};

struct RealHardware {
    SimPlatform sim;
    std::shared_ptr<Defaults> suite = sim.defaults.suite(QStringLiteral("Kestrum.Bench"));
    std::shared_ptr<SimPasteboard> board = std::make_shared<SimPasteboard>(QStringLiteral("bench"));
    PrivateBus bus;
    FakeUPower upower{bus.address()};
    QTemporaryDir sys;
    std::unique_ptr<UPowerSources> power;
    PulseServer sound;
    std::unique_ptr<PulseAudioDevices> audio;
    QTemporaryDir dev;
    std::unique_ptr<ProcCameras> cameras;
    QString problem;

    RealHardware()
    {
        if (bus.address().isEmpty()) {
            problem = QStringLiteral("no private bus");
            return;
        }
        upower.setDevice(QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT0"), FakeUPower::battery(57, 2));
        upower.setOnBattery(true);
        if (!upower.start()) {
            problem = QStringLiteral("the stand-in UPower did not start");
            return;
        }
        power = std::make_unique<UPowerSources>(bus.connection(), sys.path());
        if (!QTest::qWaitFor([this] { return power->usingService(); }, 10000)) {
            problem = QStringLiteral("UPower's devices were not read");
            return;
        }

        if (!sound.start()) {
            problem = QStringLiteral("no sound server (pulseaudio)");
            return;
        }
        sound.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=bt"),
            QStringLiteral("sink_properties=\"device.bus=bluetooth device.description=Kopfhörer\"")});
        audio = std::make_unique<PulseAudioDevices>(sound.address().toUtf8());
        if (!QTest::qWaitFor([this] { return audio->devices() && audio->devices()->size() == 2; }, 10000)) {
            problem = QStringLiteral("the sound server's devices were not read");
            return;
        }

        for (const char* name : {"video0", "video1"}) {
            QFile node(dev.path() + QLatin1Char('/') + QLatin1String(name));
            node.open(QIODevice::WriteOnly);
        }
        cameras = std::make_unique<ProcCameras>(QStringLiteral("/proc"), dev.path());
    }

    Platform platform()
    {
        return sim.platform().with<PowerSources>(*power).with<AudioDevices>(*audio).with<Cameras>(*cameras);
    }
};

// One hardware reading of the heartbeat, every reading from its backend's cache.
void BM_RefreshHardwareFromCaches(benchmark::State& state)
{
    RealHardware hw;
    if (!hw.problem.isEmpty()) {
        state.SkipWithError(hw.problem.toUtf8().constData());
        return;
    }
    Model model(hw.platform(), hw.suite, false, hw.board);
    // Readings after the first, which announce new devices.
    HardwareMonitor& monitor = model.hardwareMonitor();
    monitor.read(true);
    for (auto _ : state)
        monitor.read(true);
    if (model.hardwareMonitor().battery() != 57 || model.hardwareMonitor().charging()
        || model.hardwareMonitor().devices() != QStringList{QStringLiteral("Kopfhörer")}
        || !model.hardwareMonitor().micAvailable())
        state.SkipWithError("the readings did not arrive");
}
BENCHMARK(BM_RefreshHardwareFromCaches)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same reading on simulated facilities: the model's own share.
void BM_RefreshHardwareSimulated(benchmark::State& state)
{
    SimPlatform sim;
    auto suite = sim.defaults.suite(QStringLiteral("Kestrum.Bench"));
    auto board = std::make_shared<SimPasteboard>(QStringLiteral("bench"));
    sim.power.info = QList{SimPowerSources::battery(57, 100, kPowerStateBattery)};
    sim.audio.input = InputDeviceReading{false, false, true};
    sim.audio.list = QList{SimAudioDevices::bluetooth(QStringLiteral("Kopfhörer"))};
    sim.cameras.devices = {VideoDevice{QStringLiteral("/dev/video0"), false}};
    Model model(sim.platform(), suite, false, board);
    HardwareMonitor& monitor = model.hardwareMonitor();
    for (auto _ : state)
        monitor.read(true);
}
BENCHMARK(BM_RefreshHardwareSimulated)->Unit(benchmark::kMicrosecond);

// What a reading costs when a video node was opened or closed since the last one: a scan of the
// machine's real /proc.
void BM_CameraScanAfterAnOpen(benchmark::State& state)
{
    QTemporaryDir dev;
    const QString node = dev.path() + QStringLiteral("/video0");
    QFile(node).open(QIODevice::WriteOnly);
    ProcCameras cameras(QStringLiteral("/proc"), dev.path(), -1, std::chrono::milliseconds(0));
    cameras.videoDevices();
    for (auto _ : state) {
        state.PauseTiming();
        QFile(node).open(QIODevice::ReadOnly);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cameras.videoDevices());
    }
    if (cameras.scans() < int(state.iterations()))
        state.SkipWithError("no scan per reading");
}
BENCHMARK(BM_CameraScanAfterAnOpen)->Unit(benchmark::kMicrosecond);

} // namespace

// The backends' D-Bus answers arrive through an event loop.
const kestrum::bench::Register program([](kestrum::bench::Program& p) { p.app = kestrum::bench::App::core; });
