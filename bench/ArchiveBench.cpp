// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the clipboard history database: one capture's save, and the load at start-up.
#include "core/ClipboardArchive.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace kestrum {
namespace {

// A copied text of a typical length (30 to 230 bytes), unique per n.
QString sampleText(int n)
{
    return QStringLiteral("Kopie %1 – Grüße 📝 ").arg(n) + QString(n % 200, QLatin1Char('x'));
}

QDateTime sampleDate(int n)
{
    return QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addMSecs(qint64(n) * 1500);
}

void abortOn(bool failed, const char* what)
{
    if (failed) {
        std::fprintf(stderr, "ArchiveBench: %s\n", what);
        std::abort();
    }
}

// A capture saves a text that is not stored yet into the file database; every save is synced to
// disk, so wall time is what counts.
void BM_SaveNewTextToFile(benchmark::State& state)
{
    QTemporaryDir dir;
    abortOn(!dir.isValid(), "no temporary folder");
    ClipboardArchive archive(QUrl::fromLocalFile(dir.filePath(QStringLiteral("clipboard.sqlite"))));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Clip clip{QUuid::createUuid(), sampleText(n), sampleDate(n)};
        ++n;
        state.ResumeTiming();
        archive.save(clip);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveNewTextToFile)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->DisplayAggregatesOnly(true);

// The history's start-up load of a file database holding 100,000 clips.
void BM_LoadHundredThousandClips(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    abortOn(!dir.isValid(), "no temporary folder");
    ClipboardArchive archive(QUrl::fromLocalFile(dir.filePath(QStringLiteral("clipboard.sqlite"))));
    // One transaction for the filling, so it takes one sync instead of 100,000.
    abortOn(sqlite3_exec(archive.db(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK, "BEGIN failed");
    for (int n = 0; n < count; ++n)
        archive.save(Clip{QUuid::createUuid(), sampleText(n), sampleDate(n)});
    abortOn(sqlite3_exec(archive.db(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK, "COMMIT failed");

    for (auto _ : state) {
        const QList<Clip> clips = archive.load();
        abortOn(clips.size() != count, "wrong number of clips loaded");
        benchmark::DoNotOptimize(clips.constData());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LoadHundredThousandClips)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->DisplayAggregatesOnly(true);

} // namespace
} // namespace kestrum
