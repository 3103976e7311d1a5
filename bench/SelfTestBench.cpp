// SPDX-License-Identifier: GPL-3.0-or-later
// The whole built-in self-test, as the shipped program runs it: process start, the thirteen
// groups with their throw-away suites and the 250-record history file, and the clean-up.
// Goal: at most 2 s per run.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

void BM_WholeSelfTest(benchmark::State& state)
{
    // A scratch home and temporary folder, so the runs touch nothing of the user's.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), scratch.path());
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    for (auto _ : state) {
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(KESTRUM_BINARY), {QStringLiteral("--self-test")});
        const bool finished = run.waitForFinished(60000);
        if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0
            || run.readAllStandardOutput().count('\n') != 13) {
            state.SkipWithError("the self-test did not pass");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_WholeSelfTest)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
