// SPDX-License-Identifier: GPL-3.0-or-later
// The wing's show animation on a real X server: every step of the 0.22 s growth out of the notch
// reaches the server, and the time between steps is measured. At 60 Hz a frame lasts 16.7 ms; a
// gap of more than one and a half frames counts as a dropped frame. The goal is none.
// Needs $DISPLAY (scripts/bench runs it on Xvfb). Exit status 1 when a frame was dropped.
#include "app/TrackToastPanel.h"
#include "core/NotchGeometry.h"
#include "main/BenchMain.h"
#include "platform/linux/Xcb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace kestrum {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kDroppedMs = 1.5 * kFrameMs;
// The fallback tab of a 1920 x 1080 display and the wing beside it.
const QRectF kWing(652, 1056, 230, 24);

int g_dropped = 0;
double g_worstMs = 0.0;

// Waits until the X server has handled everything sent so far.
void sync()
{
    xcb_connection_t* c = qtXcbConnection();
    XcbReply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void BM_TrackToastShowAnimation(benchmark::State& state)
{
    TrackToastPanel panel;
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(QColor(215, 82, 110));
    panel.setContent({cover, QStringLiteral("Nachtfahrt über die Elbbrücken"), QStringLiteral("Die Beispiele"), 24.0});
    std::vector<Clock::time_point> steps;
    QObject::connect(&panel, &TrackToastPanel::frameStepped, &panel, [&steps] {
        sync();
        steps.push_back(Clock::now());
    });
    std::vector<double> intervals;
    int frames = 0;
    for (auto _ : state) {
        steps.clear();
        // The program's own event loop runs the animation: a polling wait would sleep between
        // its checks and delay the steps.
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
        panel.setFrame(rightSliver(kWing));
        panel.orderFront();
        sync();
        const auto start = Clock::now();
        steps.push_back(start);
        panel.animateFrame(kWing, 0.22, TrackToastCurve::easeOut, [&loop] { loop.exit(0); });
        if (loop.exec() != 0) {
            state.SkipWithError("the animation did not end");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (qEnvironmentVariableIsSet("TRACK_TOAST_BENCH_TRACE")) {
            for (std::size_t i = 1; i < steps.size(); ++i)
                std::fprintf(
                    stderr, "%.1f ", std::chrono::duration<double, std::milli>(steps[i] - steps[i - 1]).count());
            std::fprintf(stderr, "\n");
        }
        for (std::size_t i = 1; i < steps.size(); ++i)
            intervals.push_back(std::chrono::duration<double, std::milli>(steps[i] - steps[i - 1]).count());
        frames += int(steps.size()) - 1;
        state.PauseTiming();
        panel.orderOut();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    std::sort(intervals.begin(), intervals.end());
    const auto dropped = std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > kDroppedMs; });
    g_dropped += int(dropped);
    g_worstMs = std::max(g_worstMs, intervals.empty() ? 0.0 : intervals.back());
    state.counters["frames_per_show"] = double(frames) / double(state.iterations());
    state.counters["median_interval_ms"] = intervals.empty() ? 0.0 : intervals[intervals.size() / 2];
    state.counters["worst_interval_ms"] = intervals.empty() ? 0.0 : intervals.back();
    state.counters["dropped"] = double(dropped);
}
BENCHMARK(BM_TrackToastShowAnimation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

const bench::Register program([](bench::Program& p) {
    p.app = bench::App::widgets;
    p.afterRuns = [] {
        std::printf(
            "wing show animation: worst step %.1f ms, %d dropped frames at 60 Hz (goal: none)\n", g_worstMs, g_dropped);
        return g_dropped > 0 ? 1 : 0;
    };
});

} // namespace
} // namespace kestrum
