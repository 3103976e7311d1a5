// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard capture of the heartbeat, with the history file free and held by another
// program, and the start of the model on a large history.
#include "core/ClipboardArchive.h"
#include "core/HistoryFile.h"
#include "main/BenchMain.h"
#include "model/Model.h"
#include "platform/sim/SimPlatform.h"
#include "support/HeldFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <optional>

using namespace kestrum;

namespace {

struct Fixture {
    SimPlatform sim;
    std::shared_ptr<Defaults> suite = sim.defaults.suite(QStringLiteral("Kestrum.Bench"));
    std::shared_ptr<SimPasteboard> board = std::make_shared<SimPasteboard>(QStringLiteral("bench"));
    QTemporaryDir folder;
    QString file() const { return folder.path() + QStringLiteral("/clipboard.sqlite"); }
};

void BM_PollClipboardUnchanged(benchmark::State& state)
{
    Fixture f;
    Model model(f.sim.platform(), f.suite, false, f.board);
    for (auto _ : state)
        model.pollClipboard();
}
BENCHMARK(BM_PollClipboardUnchanged);

// A new copy, saved durably to a history file, then put at the front of the list.
void BM_CaptureNewText(benchmark::State& state)
{
    Fixture f;
    Model model(f.sim.platform(), f.suite, false, f.board, f.file());
    qint64 n = 0;
    for (auto _ : state) {
        f.board->externalCopy(QStringLiteral("Kopie Nummer %1 mit etwas Text").arg(n++));
        model.pollClipboard();
    }
    if (model.clips().size() != n)
        state.SkipWithError("a copy was not captured");
}
BENCHMARK(BM_CaptureNewText)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();

// Main-thread time of the copies of one kind of run, over all its repetitions.
struct CopyTimes {
    double seconds = 0;
    qint64 copies = 0;
};
CopyTimes freeFile;
CopyTimes heldFile;

// One copy per heartbeat on a history of a few hundred clips: the capture, and the retry of the
// file that the second after it brings. Held, another connection holds the file exclusively
// throughout; afterwards every copy must reach the file once it is free.
void copyEachSecond(benchmark::State& state, bool held, CopyTimes& times)
{
    Fixture f;
    Model model(f.sim.platform(), f.suite, false, f.board, f.file());
    std::optional<test::HeldFile> holder;
    if (held)
        holder.emplace(f.file(), test::Hold::exclusive);
    qint64 n = 0;
    for (auto _ : state) {
        f.board->externalCopy(QStringLiteral("Kopie Nummer %1 mit etwas Text").arg(n++));
        const auto start = std::chrono::steady_clock::now();
        model.pollClipboard();
        f.sim.scheduler.advance(HistoryFile::kRetrySeconds);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.seconds += seconds;
    }
    times.copies += n;
    if (holder) {
        holder->release();
        f.sim.scheduler.advance(HistoryFile::kRetrySeconds);
    }
    if (model.clips().size() != n || ClipboardArchive(QUrl::fromLocalFile(f.file())).load().size() != n)
        state.SkipWithError("a copy was lost");
}

void BM_CopyWithTheHistoryFileFree(benchmark::State& state)
{
    copyEachSecond(state, false, freeFile);
}
BENCHMARK(BM_CopyWithTheHistoryFileFree)->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime();

void BM_CopyWithTheHistoryFileHeld(benchmark::State& state)
{
    copyEachSecond(state, true, heldFile);
}
BENCHMARK(BM_CopyWithTheHistoryFileHeld)->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime();

void fillArchive(const QString& file, int count)
{
    {
        ClipboardArchive create{QUrl::fromLocalFile(file)};
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO clips(id,text,date) VALUES(?,?,?)", -1, &insert, nullptr);
    for (int i = 0; i < count; ++i) {
        const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
        const QByteArray text = QStringLiteral("Eintrag %1 – ein kopierter Text mittlerer Länge").arg(i).toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, 7.9e8 + i);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_BuildModelOn100000Clips(benchmark::State& state)
{
    Fixture f;
    fillArchive(f.file(), 100'000);
    for (auto _ : state) {
        Model model(f.sim.platform(), f.suite, false, f.board, f.file());
        if (model.clips().size() != 100'000)
            state.SkipWithError("the history did not load");
        benchmark::DoNotOptimize(model.clips().data());
    }
}
BENCHMARK(BM_BuildModelOn100000Clips)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// The goal: a copy while another program holds the history file costs the main thread no more
// than a copy while it is free.
const kestrum::bench::Register program([](kestrum::bench::Program& p) {
    // Each held run says twice that its copies wait; the figures matter here.
    p.beforeApp = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("kestrum.core.info=false"));
        return 0;
    };
    p.afterRuns = [] {
        if (freeFile.copies == 0 || heldFile.copies == 0)
            return 0;
        const double ratio = (heldFile.seconds / double(heldFile.copies)) / (freeFile.seconds / double(freeFile.copies));
        std::printf("main-thread time of a copy, history file held / free: %.3f (goal: at most 1)\n", ratio);
        return ratio <= 1.0 ? 0 : 1;
    };
});
