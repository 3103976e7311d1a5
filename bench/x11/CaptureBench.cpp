// SPDX-License-Identifier: GPL-3.0-or-later
// A screenshot with the real maim on a painted desktop: the time from the end of the selection
// (the button going up) to the file being on the shelf, for a 1470 × 956 region. Only that span
// is measured; the save panel, the 0.3 s hand-off and the drag itself are not.
// Needs $DISPLAY (scripts/bench runs it on Xvfb). Exit status 1 when the median is over 300 ms.
#include "capture/CaptureKind.h"
#include "capture/CaptureRunner.h"
#include "core/Shelf.h"
#include "main/BenchMain.h"
#include "model/Model.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/X11CaptureTool.h"
#include "platform/sim/SimPlatform.h"
#include "support/X11Selection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kestrum {
namespace {

constexpr double kGoalSeconds = 0.300;
constexpr QPoint kFrom(100, 60);
// 1470 × 956 with both corners inside.
constexpr QPoint kTo(100 + 1469, 60 + 955);

void abortOn(bool failed, const char* what)
{
    if (failed) {
        std::fprintf(stderr, "CaptureBench: %s\n", what);
        std::abort();
    }
}

// Waits, with the event loop running, until `done` holds; a bound, not a measured time.
template <typename F> bool waitFor(F done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

std::vector<double> g_samples;

void BM_SelectionToShelf(benchmark::State& state)
{
    QTemporaryDir folder;
    abortOn(!folder.isValid(), "no temporary folder");
    // A desktop with detail, so the picture is not a trivial PNG. The server keeps the background
    // while a client stays connected: this one.
    xcb_connection_t* keep = xcb_connect(nullptr, nullptr);
    abortOn(xcb_connection_has_error(keep) != 0, "no X server");
    const QString desktop = folder.filePath(QStringLiteral("desktop.png"));
    abortOn(QProcess::execute(QStringLiteral("convert"),
                {QStringLiteral("-size"), QStringLiteral("1920x1080"), QStringLiteral("plasma:fractal"), desktop})
            != 0,
        "convert failed");
    QProcess::execute(QStringLiteral("display"), {QStringLiteral("-window"), QStringLiteral("root"), desktop});

    SimPlatform sim;
    QtScheduler scheduler;
    X11CaptureTool tool;
    Model model(sim.platform().with<Scheduler>(scheduler).with<ScreenCaptureTool>(tool),
        sim.defaults.suite(QStringLiteral("Kestrum.CaptureBench")), false,
        std::make_shared<SimPasteboard>(QStringLiteral("bench")), QString());

    int n = 0;
    for (auto _ : state) {
        const QString destination = folder.filePath(QStringLiteral("Bild %1.png").arg(++n));
        const QUrl url = QUrl::fromLocalFile(destination);
        model.capture(CaptureKind::screenshot);
        abortOn(sim.fileDialogs.openSaves() != 1, "no save panel");
        sim.fileDialogs.answerSave(0, url);
        abortOn(!waitFor([&] { return model.captureRunner().process() != nullptr; }), "the tool did not start");
        abortOn(!waitFor(test::pointerTaken), "the selection did not take the pointer");
        abortOn(!test::dragSelection(kFrom, kTo, false), "xdotool failed");

        QElapsedTimer span;
        span.start();
        abortOn(!test::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), "xdotool failed");
        abortOn(!waitFor([&] { return model.shelf().files().contains(url); }), "the capture never reached the shelf");
        const double seconds = double(span.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_samples.push_back(seconds);

        abortOn(!waitFor([&] { return !model.captureBusy(); }), "the capture did not end");
        model.shelf().setFiles({});
        QFile::remove(destination);
    }
    xcb_disconnect(keep);
}
BENCHMARK(BM_SelectionToShelf)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

const bench::Register program([](bench::Program& p) {
    p.app = bench::App::core;
    p.afterRuns = [] {
        auto& s = g_samples;
        if (s.empty())
            return 0;
        std::sort(s.begin(), s.end());
        const double median = s[s.size() / 2];
        std::printf("selection end to shelf, 1470 x 956: median %.0f ms, worst %.0f ms (goal %.0f ms)\n", median * 1e3,
            s.back() * 1e3, kGoalSeconds * 1e3);
        return median <= kGoalSeconds ? 0 : 1;
    };
});

} // namespace
} // namespace kestrum
