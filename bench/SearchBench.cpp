// The device search: from a keystroke to the published results, over a large catalog and index,
// and the scan of this machine's applications.
#include "platform/linux/PlocateFileIndex.h"
#include "platform/linux/XdgAppCatalog.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/SimAppCatalog.h"
#include "platform/sim/SimFileIndex.h"
#include "productivity/DeviceSearch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace kestrum;

namespace {

constexpr int kApps = 10000;
constexpr int kIndexPaths = 1000000;

// A simulated index of a million paths that answers like plocate: every path whose file name
// contains the text, ignoring case, in file-name order.
struct BigIndex {
    QTemporaryDir dir;
    QStringList paths;
    SimAppCatalog catalog;

    BigIndex()
    {
        const QString root = dir.path();
        for (int i = 0; i < kApps; ++i) {
            const QString id = QStringLiteral("org.example.Tool%1.desktop").arg(i, 5, 10, QChar(u'0'));
            catalog.apps.append(
                {root + QStringLiteral("/applications/") + id, id, QStringLiteral("Werkzeug %1").arg(i), {}});
        }
        paths.reserve(kIndexPaths);
        for (int i = 0; i < kIndexPaths; ++i) {
            const int folder = i % 1000;
            paths.append(root + QStringLiteral("/home/d%1/").arg(folder)
                + (i % 50 == 0 ? QStringLiteral("Bericht-%1.txt") : QStringLiteral("datei-%1.dat")).arg(i));
        }
        // The matches that exist; the rest are checked and dropped.
        QDir().mkpath(root + QStringLiteral("/home"));
        for (int i = 0; i < kIndexPaths; i += 50) {
            if (i % 5000 != 0)
                continue;
            const QString path = paths.at(i);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            f.open(QIODevice::WriteOnly);
        }
    }

private:
    QString m_database;

public:
    // A real plocate database of the same paths; empty when it cannot be built.
    QString database()
    {
        if (!m_database.isEmpty())
            return m_database;
        const QString list = dir.path() + QStringLiteral("/paths.txt");
        QFile f(list);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        for (const QString& p : paths) {
            f.write(p.toUtf8());
            f.write("\n");
        }
        f.close();
        const QString db = dir.path() + QStringLiteral("/paths.db");
        const int rc = QProcess::execute(QStringLiteral("plocate-build"),
            {QStringLiteral("--plaintext"), QStringLiteral("--require-visibility"), QStringLiteral("no"), list, db});
        if (rc == 0)
            m_database = db;
        return m_database;
    }

    QStringList answer(const QString& text) const
    {
        QStringList out;
        for (const QString& p : paths) {
            const qsizetype slash = p.lastIndexOf(u'/');
            if (QStringView(p).mid(slash + 1).contains(text, Qt::CaseInsensitive))
                out.append(p);
            if (out.size() == 1000) // the plocate backend's limit
                break;
        }
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return QStringView(a)
                       .mid(a.lastIndexOf(u'/') + 1)
                       .compare(QStringView(b).mid(b.lastIndexOf(u'/') + 1), Qt::CaseInsensitive)
                < 0;
        });
        return out;
    }
};

BigIndex& big()
{
    static BigIndex index;
    return index;
}

// One keystroke: the application hits, the pause, the index's answer and the merge.
void keystrokeToResults(benchmark::State& state, const QString& text)
{
    BigIndex& data = big();
    SimFileIndex index;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    DeviceSearch search(data.catalog, index, scheduler, nullptr, QLocale(QLocale::German, QLocale::Germany),
        {data.dir.path() + QStringLiteral("/Trash")});
    const QStringList cached = data.answer(text);
    for (auto _ : state) {
        search.setText(text);
        scheduler.advance(kSearchDelay);
        index.finish(index.lastId(), cached);
        if (search.searching())
            state.SkipWithError("no merge");
    }
    state.counters["results"] = double(search.results().size());
}

void BM_KeystrokeAllAppsMatch(benchmark::State& state)
{
    keystrokeToResults(state, QStringLiteral("tool"));
}
BENCHMARK(BM_KeystrokeAllAppsMatch)->Unit(benchmark::kMillisecond);

void BM_KeystrokeFilesMatch(benchmark::State& state)
{
    keystrokeToResults(state, QStringLiteral("bericht"));
}
BENCHMARK(BM_KeystrokeFilesMatch)->Unit(benchmark::kMillisecond);

// The same keystroke answered by plocate over a database of the million paths.
void BM_KeystrokeWithPlocate(benchmark::State& state)
{
    BigIndex& data = big();
    const QString db = data.database();
    if (db.isEmpty()) {
        state.SkipWithError("plocate-build failed");
        return;
    }
    PlocateFileIndex index({db});
    FakeClock clock;
    FakeScheduler scheduler(clock);
    DeviceSearch search(data.catalog, index, scheduler, nullptr, QLocale(QLocale::German, QLocale::Germany),
        {data.dir.path() + QStringLiteral("/Trash")});
    for (auto _ : state) {
        search.setText(QStringLiteral("bericht"));
        scheduler.advance(kSearchDelay);
        if (search.searching()) {
            QEventLoop loop;
            QObject::connect(&search, &DeviceSearch::searchingChanged, &loop, &QEventLoop::quit);
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (search.searching()) {
            state.SkipWithError("no answer");
            break;
        }
    }
    state.counters["results"] = double(search.results().size());
}
BENCHMARK(BM_KeystrokeWithPlocate)->Unit(benchmark::kMillisecond)->UseRealTime();

// plocate alone, for comparison with the whole keystroke.
void BM_PlocateQueryAlone(benchmark::State& state)
{
    const QString db = big().database();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("plocate"),
            {QStringLiteral("-d"), db, QStringLiteral("-i"), QStringLiteral("-b"), QStringLiteral("-0"),
                QStringLiteral("-l"), QStringLiteral("1000"), QStringLiteral("--"), QStringLiteral("bericht")});
        p.waitForFinished(10000);
        benchmark::DoNotOptimize(p.readAllStandardOutput());
    }
}
BENCHMARK(BM_PlocateQueryAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only what the user sees at once: the application hits of one keystroke.
void BM_KeystrokeAppHitsOnly(benchmark::State& state)
{
    BigIndex& data = big();
    SimFileIndex index;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    DeviceSearch search(data.catalog, index, scheduler, nullptr, QLocale(QLocale::German, QLocale::Germany),
        {data.dir.path() + QStringLiteral("/Trash")});
    for (auto _ : state)
        search.setText(QStringLiteral("tool"));
}
BENCHMARK(BM_KeystrokeAppHitsOnly)->Unit(benchmark::kMillisecond);

void BM_AppCatalogScanOfThisMachine(benchmark::State& state)
{
    XdgAppCatalog catalog;
    qsizetype count = 0;
    for (auto _ : state)
        count = catalog.applications().size();
    state.counters["apps"] = double(count);
}
BENCHMARK(BM_AppCatalogScanOfThisMachine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
