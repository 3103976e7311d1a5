// Opening the panel and switching a tab, each up to the first painted frame of the page.
#include "core/ModelTestSupport.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "interface/kit/Kit.h"
#include "platform/sim/SimWindowing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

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
};

void BM_OpenPanel(benchmark::State& state)
{
    Panel p;
    for (auto _ : state) {
        p.model->setExpanded(true);
        p.paint();
        state.PauseTiming();
        p.model->setExpanded(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says on every new window that it keeps no size hints.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            qt_message_output(type, context, text);
    });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
