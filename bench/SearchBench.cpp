// SPDX-License-Identifier: GPL-3.0-or-later
// The device search: from a keystroke to the published results, over a large catalog and index,
// and the scan of this machine's applications.
//
// Goals: a keystroke to its results (the deliberate pause not counted) over 10,000 desktop
// entries and a 1,000,000-path index within 50 ms; the store's start, with the scan of the
// application folders, within 30 ms for the entries of this machine.
#include "main/BenchMain.h"
#include "platform/linux/PlocateFileIndex.h"
#include "platform/linux/XdgAppCatalog.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/SimAppCatalog.h"
#include "platform/sim/SimFileIndex.h"
#include "productivity/DeviceSearch.h"

#include <benchmark/benchmark.h>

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

// A first letter: every application and every file holds it.
void BM_KeystrokeFirstLetter(benchmark::State& state)
{
    keystrokeToResults(state, QStringLiteral("e"));
}
BENCHMARK(BM_KeystrokeFirstLetter)->Unit(benchmark::kMillisecond);

void BM_KeystrokeFilesMatch(benchmark::State& state)
{
    keystrokeToResults(state, QStringLiteral("bericht"));
}
BENCHMARK(BM_KeystrokeFilesMatch)->Unit(benchmark::kMillisecond);

// The same keystroke answered by plocate over a database of the million paths: a word that only
// files hold, and a first letter that every application and file holds.
void keystrokeWithPlocate(benchmark::State& state, const QString& text)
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
        search.setText(text);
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

void BM_KeystrokeWithPlocate(benchmark::State& state)
{
    keystrokeWithPlocate(state, QStringLiteral("bericht"));
}
BENCHMARK(BM_KeystrokeWithPlocate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstLetterWithPlocate(benchmark::State& state)
{
    keystrokeWithPlocate(state, QStringLiteral("e"));
}
BENCHMARK(BM_FirstLetterWithPlocate)->Unit(benchmark::kMillisecond)->UseRealTime();

// plocate alone, for comparison with the whole keystroke.
void plocateAlone(benchmark::State& state, const QString& text)
{
    const QString db = big().database();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("plocate"),
            {QStringLiteral("-d"), db, QStringLiteral("-i"), QStringLiteral("-b"), QStringLiteral("-0"),
                QStringLiteral("-l"), QStringLiteral("1000"), QStringLiteral("--"), text});
        p.waitForFinished(10000);
        benchmark::DoNotOptimize(p.readAllStandardOutput());
    }
}

void BM_PlocateQueryAlone(benchmark::State& state)
{
    plocateAlone(state, QStringLiteral("bericht"));
}
BENCHMARK(BM_PlocateQueryAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlocateFirstLetterAlone(benchmark::State& state)
{
    plocateAlone(state, QStringLiteral("e"));
}
BENCHMARK(BM_PlocateFirstLetterAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// What the search page's start costs: the scan and the keys of every application.
void storeStart(benchmark::State& state, AppCatalog& catalog)
{
    SimFileIndex index;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    qsizetype count = 0;
    for (auto _ : state) {
        DeviceSearch search(catalog, index, scheduler, nullptr, QLocale(QLocale::German, QLocale::Germany));
        count = search.installed().size();
    }
    state.counters["apps"] = double(count);
}

void BM_SearchStoreStartOnThisMachine(benchmark::State& state)
{
    XdgAppCatalog catalog;
    storeStart(state, catalog);
}
BENCHMARK(BM_SearchStoreStartOnThisMachine)->Unit(benchmark::kMillisecond);

// The same over a folder of desktop entries as a full desktop installs them, for machines (like
// a build server) that have next to none.
void BM_SearchStoreStartOverAFullDesktop(benchmark::State& state)
{
    QTemporaryDir dir;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        QFile f(dir.filePath(QStringLiteral("org.example.App%1.desktop").arg(i)));
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the entries");
            return;
        }
        QByteArray entry = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
        for (const char* lang : {"", "[de]", "[fr]", "[es]", "[it]", "[ja]", "[pt_BR]", "[ru]", "[zh_CN]"}) {
            entry += QByteArray("Name") + lang + "=Anwendung " + QByteArray::number(i) + "\n";
            entry += QByteArray("Comment") + lang + "=Tut etwas Nützliches mit Dateien und Ordnern\n";
            entry += QByteArray("Keywords") + lang + "=eins;zwei;drei;vier;\n";
        }
        entry += "Exec=/usr/bin/true %U\nIcon=org.example.App\nTerminal=false\nCategories=Utility;GTK;\n"
                 "MimeType=text/plain;image/png;application/pdf;\nStartupNotify=true\n"
                 "[Desktop Action new-window]\nName=Neues Fenster\nExec=/usr/bin/true --new-window\n";
        f.write(entry);
    }
    XdgAppCatalog catalog({dir.path()}, QStringLiteral("de_DE.UTF-8"));
    storeStart(state, catalog);
}
BENCHMARK(BM_SearchStoreStartOverAFullDesktop)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

const kestrum::bench::Register program([](kestrum::bench::Program& p) { p.app = kestrum::bench::App::core; });
