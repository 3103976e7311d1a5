// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard capture of the heartbeat and the start of the model on a large history.
#include "core/ClipboardArchive.h"
#include "core/Model.h"
#include "platform/sim/SimPlatform.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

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
