// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page: opening it in the open panel, and a layout chosen there up to the panel's
// first frame at its new size. Both should fit in one frame (16 ms).
#include "app/AppDelegate.h"
#include "app/NotchPanel.h"
#include "core/Preferences.h"
#include "interface/RootView.h"
#include "main/BenchMain.h"
#include "model/Model.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimWindowing.h"
#include "setup/OnboardingState.h"
#include "setup/ui/SettingsPane.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QTest>

using namespace kestrum;

namespace {

// The application delegate with its real panel window, launched on a completed profile with the
// panel open on the overview.
struct App {
    SimPlatform sim;
    QTemporaryDir folder;
    std::shared_ptr<SimDefaults> suite
        = std::static_pointer_cast<SimDefaults>(sim.defaults.suite(QStringLiteral("Kestrum.SettingsBench")));
    std::shared_ptr<SimPasteboard> board = std::make_shared<SimPasteboard>(QStringLiteral("settings-bench"));
    SimWindowing desk;
    NotchPanel* panel = nullptr;
    std::unique_ptr<AppDelegate> delegate;

    App()
    {
        desk.screens.setScreens({plainScreen(QRectF(0, 0, 1920, 1080))});
        desk.pointer.point = QPointF(100, 100);
        suite->setBool(kWelcomeCompletedKey, true);
        PanelWindows windows;
        windows.makePanel = [this](Model& model) {
            auto window = std::make_unique<NotchPanel>(model, &desk.workspace);
            panel = window.get();
            return std::unique_ptr<PanelWindow>(std::move(window));
        };
        windows.makeTrackToastWindow
            = [] { return std::unique_ptr<TrackToastWindow>(std::make_unique<SimTrackToastWindow>()); };
        delegate = std::make_unique<AppDelegate>(sim.platform(), desk.windowing(), std::move(windows), suite, board,
            folder.filePath(QStringLiteral("clipboard.sqlite")));
        delegate->applicationDidFinishLaunching();
        // Sizes change at once, so the new size is the next frame's.
        model().preferences().update([](PreferenceValues& v) { v.animate = false; });
        delegate->expand(Page::home, false);
        settle();
    }
    Model& model() { return delegate->model(); }
    // What the window system would get for the next frame.
    void paint() { benchmark::DoNotOptimize(panel->grab()); }
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

void BM_OpenSettingsPage(benchmark::State& state)
{
    App app;
    for (auto _ : state) {
        app.model().setPage(Page::settings);
        app.paint();
        state.PauseTiming();
        if (!app.panel->rootView()->findChild<SettingsPane*>())
            state.SkipWithError("the settings page was not shown");
        app.model().setPage(Page::home);
        app.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSettingsPage)->Unit(benchmark::kMillisecond);

void BM_LayoutChoiceResizesThePanel(benchmark::State& state)
{
    App app;
    app.model().setPage(Page::settings);
    app.settle();
    auto* pane = app.panel->rootView()->findChild<SettingsPane*>();
    if (!pane) {
        state.SkipWithError("the settings page was not shown");
        return;
    }
    QList<LayoutTile*> tiles = pane->sectionView()->findChildren<LayoutTile*>();
    int i = 0;
    for (auto _ : state) {
        // Wide and balanced in turn, each a new width.
        const bool wide = (i++ % 2) == 0;
        QTest::mouseClick(tiles[wide ? 0 : 1], Qt::LeftButton);
        app.paint();
        state.PauseTiming();
        if (int(app.panel->frame().width()) != (wide ? 800 : 620))
            state.SkipWithError("the panel did not take the layout's width");
        app.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutChoiceResizesThePanel)->Unit(benchmark::kMillisecond);

} // namespace

const kestrum::bench::Register program([](kestrum::bench::Program& p) { p.app = kestrum::bench::App::offscreen; });
