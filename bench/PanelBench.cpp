// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the panel and switching a tab, each up to the first painted frame of the page.

#include "core/ClipboardHistory.h"
#include "interface/HistoryPage.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "main/BenchMain.h"
#include "platform/sim/SimWindowing.h"
#include "support/ModelTestSupport.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/TabButton.h"

#include <QTest>

#include <benchmark/benchmark.h>

using namespace kestrum;

namespace {

struct Panel : test::ModelFixture {
    std::unique_ptr<Model> model = make();
    SimWorkspace workspace;
    RootView view{*model, &workspace};

    Panel()
    {
        model->addNotice(QStringLiteral("Fokus beendet"), QStringLiteral("25 Minuten geschafft."));
        view.resize(620, 466);
        view.show();
    }
    // What the window system would get for the next frame.
    void paint() { benchmark::DoNotOptimize(view.grab()); }
    // Opening the panel to its first frame, closed again outside the timing.
    void openRepeatedly(benchmark::State& state)
    {
        for (auto _ : state) {
            model->setExpanded(true);
            paint();
            state.PauseTiming();
            model->setExpanded(false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            state.ResumeTiming();
        }
    }
};

void BM_OpenPanel(benchmark::State& state)
{
    Panel p;
    p.openRepeatedly(state);
}
BENCHMARK(BM_OpenPanel)->Unit(benchmark::kMillisecond);

void BM_SwitchTab(benchmark::State& state)
{
    Panel p;
    p.model->setExpanded(true);
    const QList<kit::TabButton*> tabs = p.view.panelStack()->tabs();
    int i = 0;
    for (auto _ : state) {
        QTest::mouseClick(tabs[(i++ % 2) == 0 ? 3 : 0], Qt::LeftButton);
        p.paint();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchTab)->Unit(benchmark::kMillisecond);

// A history of 100,000 clips of mixed kinds, a fifth of them pinned candidates.
QList<Clip> largeHistory()
{
    static const char* const shapes[] = {"Notiz %1 über das Treffen", "https://example.org/a/%1",
        "person%1@example.org", "+49 30 %1", "%1,25", "/home/anna/Datei-%1.txt", "#%1", "let x%1 = f(y);"};
    QList<Clip> clips;
    clips.reserve(100000);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 100000; ++i)
        clips.append({QUuid::createUuid(), QString::fromUtf8(shapes[i % 8]).arg(i), now.addSecs(-i)});
    return clips;
}

// One keystroke in the search field: the list recomputed and the rows in view classified.
void BM_HistoryKeystroke(benchmark::State& state)
{
    const QList<Clip> clips = largeHistory();
    const QStringList pins{QStringLiteral("Notiz 8 über das Treffen"), QStringLiteral("https://example.org/a/1")};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString searches[]
        = {QStringLiteral("e"), QStringLiteral("ex"), QStringLiteral("exa"), QStringLiteral("Notiz 9")};
    int i = 0;
    for (auto _ : state) {
        const QList<Clip> shown = history::visibleClips(clips, pins, searches[i++ % 4], ClipKind::all, now);
        for (qsizetype r = 0; r < std::min<qsizetype>(shown.size(), kit::LazyList::kBatch); ++r)
            benchmark::DoNotOptimize(classify(shown[r].text));
    }
}
BENCHMARK(BM_HistoryKeystroke)->Unit(benchmark::kMillisecond);

// The history page opened on 100,000 clips, to its first painted frame.
void BM_ShowHistoryPage(benchmark::State& state)
{
    Panel p;
    p.model->clipboardHistory().setClips(largeHistory());
    p.model->setPage(Page::clipboard);
    p.openRepeatedly(state);
}
BENCHMARK(BM_ShowHistoryPage)->Unit(benchmark::kMillisecond);

} // namespace

const kestrum::bench::Register program([](kestrum::bench::Program& p) { p.app = kestrum::bench::App::offscreen; });
