// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a Qt application's 400 menu entries over a real accessibility bus, as the commands
// page does: the model's read from start to the published list, one read per iteration.
// Needs $DISPLAY and a session bus (scripts/bench runs it on Xvfb in a private one). Exit
// status 1 when the median read takes more than 150 ms or the list is not 400 long.
#include "core/MenuCommands.h"
#include "main/BenchMain.h"
#include "model/Model.h"
#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/SystemClock.h"
#include "platform/sim/SimPlatform.h"
#include "support/AtSpiBus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace kestrum {
namespace {

constexpr double kGoalSeconds = 0.150;
// The fixture's own three entries with a key, and this many more.
constexpr int kExtraEntries = 397;

struct Setup {
    test::AtSpiBus bus;
    test::FixtureProcess fixture;
    QTemporaryDir markers;
    SimPlatform sim;
    SystemClock clock;
    AtSpiAccessibility accessibility;
    std::unique_ptr<Model> model;

    bool start()
    {
        if (!bus.start()) {
            std::fprintf(stderr, "bench: %s\n", qPrintable(bus.error()));
            return false;
        }
        if (!fixture.start(KESTRUM_MENU_FIXTURE, {markers.path(), QString::number(kExtraEntries)}))
            return false;
        sim.applications.add(fixture.pid(), QStringLiteral("MenuFixture"));
        sim.applications.own = QCoreApplication::applicationPid();
        model = std::make_unique<Model>(sim.platform().with<Clock>(clock).with<Accessibility>(accessibility),
            sim.defaults.suite(QStringLiteral("Kestrum.AtSpiBench")), false,
            std::make_shared<SimPasteboard>(QStringLiteral("bench")), QString());
        // The bridge registers a while after the start.
        return test::AtSpiBus::waitFor([this] { return read() > 0; }, 30000);
    }

    qsizetype read()
    {
        model->readCommands(*sim.applications.application(fixture.pid()));
        sim.queues.runAll();
        QCoreApplication::processEvents();
        return model->menuCommands().commands().size();
    }
};

std::optional<Setup> setup;
std::vector<double> samples;
bool wrongCount = false;

void BM_ReadFourHundredEntries(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const qsizetype count = setup->read();
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (count != 400)
            wrongCount = true;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ReadFourHundredEntries)->Unit(benchmark::kMillisecond)->Iterations(20);

const bench::Register program([](bench::Program& p) {
    p.app = bench::App::core;
    p.afterApp = [] {
        setup.emplace();
        if (!setup->start()) {
            std::fprintf(stderr, "bench: the fixture's menus did not show on the accessibility bus\n");
            return 1;
        }
        return 0;
    };
    p.afterRuns = [] {
        auto& v = samples;
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        std::printf(
            "median read of %d entries: %.1f ms (goal ≤ %.0f ms)\n", 400, median * 1000.0, kGoalSeconds * 1000.0);
        if (wrongCount) {
            std::fprintf(stderr, "bench: a read did not list 400 entries\n");
            return 1;
        }
        return median <= kGoalSeconds ? 0 : 1;
    };
    p.cleanUp = [] { setup.reset(); };
});

} // namespace
} // namespace kestrum
