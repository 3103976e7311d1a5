// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScopeGuard>

#include <memory>

namespace kestrum::bench {
namespace {

Program& program()
{
    static Program registered;
    return registered;
}

void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The offscreen platform says on every new window that it keeps no size hints, and on every
    // shape and raise of the panel that it has no masks and no stacking.
    if (!text.contains(QLatin1String("propagateSizeHints")) && !text.contains(QLatin1String("window masks"))
        && !text.contains(QLatin1String("raise()")))
        qt_message_output(type, context, text);
}

} // namespace

Register::Register(const std::function<void(Program&)>& fill)
{
    fill(program());
}

} // namespace kestrum::bench

int main(int argc, char** argv)
{
    using kestrum::bench::App;
    const kestrum::bench::Program& steps = kestrum::bench::program();
    if (steps.beforeApp)
        if (const int status = steps.beforeApp())
            return status;
    std::unique_ptr<QCoreApplication> app;
    switch (steps.app) {
    case App::none:
        break;
    case App::core:
        app = std::make_unique<QCoreApplication>(argc, argv);
        break;
    case App::offscreen:
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(kestrum::bench::quietOffscreen);
        app = std::make_unique<QApplication>(argc, argv);
        break;
    case App::widgets:
        app = std::make_unique<QApplication>(argc, argv);
        break;
    }
    const auto cleanUp = qScopeGuard([&steps] {
        if (steps.cleanUp)
            steps.cleanUp();
    });
    if (steps.afterApp)
        if (const int status = steps.afterApp())
            return status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return steps.afterRuns ? steps.afterRuns() : 0;
}
