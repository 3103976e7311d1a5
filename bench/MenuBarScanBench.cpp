// SPDX-License-Identifier: GPL-3.0-or-later
// One scan of other applications' tray icons by the menu bar apps store: 30 status notifier
// items of another process on a session bus of this program's own, read by the real backend on
// the store's worker thread, applied on the main thread. The goal: at most 100 ms per scan.
#include "main/BenchMain.h"
#include "menubar/MenuBarApps.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SniMenuExtras.h"
#include "platform/linux/ThreadQueueFactory.h"
#include "platform/sim/SimDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace kestrum;

namespace {

constexpr int kItems = 30;

// The bus, the tray process and the fixture desktop entry; made before the application object,
// so the session bus Qt connects to is this one.
struct Peers {
    long daemonPid = 0;
    QString address;
    QTemporaryDir dir;
    QProcess tray;

    // Before the application object exists: the daemon forks and prints its address and pid.
    bool startBus()
    {
        FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!out)
            return false;
        char line[512] = {};
        char pid[64] = {};
        const bool read = std::fgets(line, sizeof line, out) && std::fgets(pid, sizeof pid, out);
        pclose(out);
        if (!read)
            return false;
        address = QString::fromUtf8(line).trimmed();
        daemonPid = std::atol(pid);
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        return !address.isEmpty() && daemonPid > 0;
    }

    bool startTray()
    {
        const QString apps = dir.filePath(QStringLiteral("applications"));
        QDir().mkpath(apps);
        QFile entry(apps + QStringLiteral("/org.example.Many.desktop"));
        if (!entry.open(QIODevice::WriteOnly))
            return false;
        entry.write("[Desktop Entry]\nType=Application\nName=Many Icons\nExec=true\n");
        entry.close();
        QStringList args{
            QStringLiteral("--log"), dir.filePath(QStringLiteral("tray.log")), QStringLiteral("--watcher")};
        for (int i = 0; i < kItems; ++i)
            args << QStringLiteral("--item") << QStringLiteral("activate:icon-%1:Icon %1").arg(i);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), entry.fileName());
        tray.setProcessEnvironment(env);
        tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tray.start(QStringLiteral(KESTRUM_FAKE_TRAY), args);
        if (!tray.waitForStarted())
            return false;
        return QTest::qWaitFor(
            [this] {
                QFile log(dir.filePath(QStringLiteral("tray.log")));
                return log.open(QIODevice::ReadOnly) && log.readAll().contains("ready");
            },
            10000);
    }

    ~Peers()
    {
        tray.kill();
        tray.waitForFinished();
        if (daemonPid > 0)
            ::kill(pid_t(daemonPid), SIGTERM);
    }
};

std::optional<Peers> g_peers;

// A store on the real backend, switched on and started.
struct Scanner {
    SniMenuExtras extras{options()};
    QtScheduler scheduler;
    ThreadQueueFactory queues;
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("bench"));
    MenuBarApps store{enabled(defaults), extras, scheduler, queues};

    Scanner() { store.setStarted(true); }
    static SniMenuExtras::Options options()
    {
        SniMenuExtras::Options o;
        o.applicationFolders = {g_peers->dir.filePath(QStringLiteral("applications"))};
        return o;
    }
    static std::shared_ptr<SimDefaults> enabled(std::shared_ptr<SimDefaults> d)
    {
        d->setBool(kMenuAppsEnabledKey, true);
        return d;
    }
    void scan()
    {
        store.refresh();
        while (store.scanning())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    void check(benchmark::State& state) const
    {
        if (store.entries().size() != kItems)
            state.SkipWithError(qPrintable(
                QStringLiteral("the scan found %1 icons: %2").arg(store.entries().size()).arg(store.message())));
    }
};

// Every scan after the first: the owners of the items are known.
void BM_ScanOfThirtyItems(benchmark::State& state)
{
    Scanner scanner;
    scanner.scan();
    for (auto _ : state)
        scanner.scan();
    scanner.check(state);
}
BENCHMARK(BM_ScanOfThirtyItems)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first scan of a fresh backend, which also asks the bus who owns each item.
void BM_FirstScanOfThirtyItems(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scanner = std::make_unique<Scanner>();
        state.ResumeTiming();
        scanner->scan();
        state.PauseTiming();
        scanner->check(state);
        scanner.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstScanOfThirtyItems)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

const kestrum::bench::Register program([](kestrum::bench::Program& p) {
    p.app = kestrum::bench::App::core;
    p.beforeApp = [] {
        g_peers.emplace();
        if (!g_peers->startBus()) {
            std::fprintf(stderr, "bench: no private session bus (dbus-daemon)\n");
            return 1;
        }
        return 0;
    };
    p.afterApp = [] {
        if (!g_peers->startTray()) {
            std::fprintf(stderr, "bench: the fake tray did not come up\n");
            return 1;
        }
        return 0;
    };
});
