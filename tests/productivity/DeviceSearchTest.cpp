// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/DeviceSearch.h"

#include "platform/NativePath.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/SimAppCatalog.h"
#include "platform/sim/SimFileIndex.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace kestrum;

namespace {

class DeviceSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        QDir().mkpath(root + QStringLiteral("/apps"));
    }

    // An installed desktop entry named `file`, with a localized name.
    void addApp(const QString& file, const QString& name = {})
    {
        const QString path = root + QStringLiteral("/apps/") + file;
        catalog.apps.append({path, file, name.isEmpty() ? file : name, {}});
        touch(path);
    }

    QString touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        return path;
    }

    QString file(const QString& relative) { return touch(root + u'/' + relative); }

    DeviceSearch& makeStore()
    {
        store = std::make_unique<DeviceSearch>(catalog, index, scheduler, nullptr,
            QLocale(QLocale::German, QLocale::Germany), QStringList{root + QStringLiteral("/Trash")});
        return *store;
    }

    QStringList names(const QList<QUrl>& urls)
    {
        QStringList out;
        for (const QUrl& url : urls)
            out.append(url.fileName());
        return out;
    }

    // Types the text, lets the debounce pass and returns the query started for it.
    quint64 typeAndWait(const QString& text)
    {
        store->setText(text);
        scheduler.advance(kSearchDelay);
        return index.lastId();
    }

    QTemporaryDir dir;
    QString root;
    SimAppCatalog catalog;
    SimFileIndex index;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    std::unique_ptr<DeviceSearch> store;
};

TEST_F(DeviceSearchTest, StartsIdleAndReadsTheCatalogOnce)
{
    addApp(QStringLiteral("b.desktop"));
    addApp(QStringLiteral("a.desktop"));
    addApp(QStringLiteral("a.desktop")); // the same entry twice is kept once
    auto& s = makeStore();
    EXPECT_EQ(catalog.reads, 1);
    EXPECT_EQ(names(s.installed()), (QStringList{"b.desktop", "a.desktop"}));
    EXPECT_EQ(s.text(), QString());
    EXPECT_TRUE(s.results().isEmpty());
    EXPECT_FALSE(s.searching());
    EXPECT_EQ(s.status(), kSearchIdleStatus);
    EXPECT_TRUE(index.starts.isEmpty());
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(DeviceSearchTest, BlankTextIsIdle)
{
    addApp(QStringLiteral("editor.desktop"));
    auto& s = makeStore();
    for (const QString& text : {QString(), QStringLiteral("   "), QStringLiteral(" \n\t\r\n ")}) {
        s.setText(QStringLiteral("edit")); // leave idle first
        ASSERT_EQ(s.status(), kSearchWaitingStatus);
        s.setText(text);
        EXPECT_TRUE(s.results().isEmpty()) << text.toStdString();
        EXPECT_FALSE(s.searching());
        EXPECT_EQ(s.status(), kSearchIdleStatus);
        scheduler.advance(1.0);
        EXPECT_TRUE(index.starts.isEmpty()) << "no query for a blank text";
    }
}

TEST_F(DeviceSearchTest, KeystrokeShowsMatchingAppsAtOnceInNameOrder)
{
    addApp(QStringLiteral("zed.desktop"), QStringLiteral("Zed"));
    addApp(QStringLiteral("Beta.desktop"));
    addApp(QStringLiteral("org.gnome.Nautilus.desktop"), QStringLiteral("Dateien"));
    addApp(QStringLiteral("Alpha.desktop"));
    addApp(QStringLiteral("caf\u00e9.desktop"));
    addApp(QStringLiteral("alpine.desktop"));
    auto& s = makeStore();

    s.setText(QStringLiteral("  A \n"));
    // Plain order of the names shown: capitals before small letters; "Dateien", not the file.
    EXPECT_EQ(names(s.results()),
        (QStringList{
            "Alpha.desktop", "Beta.desktop", "org.gnome.Nautilus.desktop", "alpine.desktop", "caf\u00e9.desktop"}));
    EXPECT_TRUE(s.searching());
    EXPECT_EQ(s.status(), kSearchWaitingStatus);
    EXPECT_TRUE(index.starts.isEmpty()) << "the index waits for the pause";

    // The extension is part of the file name, so it matches every application.
    s.setText(QStringLiteral("DESKTOP"));
    EXPECT_EQ(s.results().size(), 6);
    // The localized name matches too.
    s.setText(QStringLiteral("datei"));
    EXPECT_EQ(names(s.results()), QStringList{"org.gnome.Nautilus.desktop"});
    EXPECT_EQ(s.displayName(s.results().first()), QStringLiteral("Dateien"));
    // Case is ignored, accents are not.
    s.setText(QStringLiteral("CAF\u00c9"));
    EXPECT_EQ(s.results().size(), 1);
    s.setText(QStringLiteral("cafe"));
    EXPECT_TRUE(s.results().isEmpty());
}

TEST_F(DeviceSearchTest, DebounceStartsOneQueryAfterTheLastKeystroke)
{
    auto& s = makeStore();
    for (const char* text : {"r", "re", "rep", "repo"}) {
        s.setText(QString::fromLatin1(text));
        scheduler.advance(0.2);
    }
    EXPECT_TRUE(index.starts.isEmpty());
    scheduler.advance(0.049);
    EXPECT_TRUE(index.starts.isEmpty());
    scheduler.advance(0.001);
    ASSERT_EQ(index.starts.size(), 1);
    EXPECT_EQ(index.starts.first().text, QStringLiteral("repo"));
    scheduler.advance(5.0);
    EXPECT_EQ(index.starts.size(), 1);

    // An equal assignment starts afresh too: the running query is stopped at once.
    const quint64 first = index.lastId();
    s.setText(QStringLiteral("repo"));
    EXPECT_EQ(index.stops, QList<quint64>{first});
    EXPECT_TRUE(index.running.isEmpty());
    scheduler.advance(kSearchDelay);
    ASSERT_EQ(index.starts.size(), 2);
    EXPECT_NE(index.lastId(), first);
}

TEST_F(DeviceSearchTest, StatesFromIdleThroughWaitingToLive)
{
    addApp(QStringLiteral("notes.desktop"));
    const QString doc = file(QStringLiteral("docs/notes.txt"));
    auto& s = makeStore();
    QSignalSpy statuses(&s, &DeviceSearch::statusChanged);
    QStringList seen;
    QList<bool> spinner;
    QObject::connect(&s, &DeviceSearch::statusChanged, [&] { seen.append(s.status()); });
    QObject::connect(&s, &DeviceSearch::searchingChanged, [&] { spinner.append(s.searching()); });

    const quint64 id = typeAndWait(QStringLiteral("notes"));
    EXPECT_EQ(seen, QStringList{kSearchWaitingStatus});
    EXPECT_TRUE(s.searching()) << "still searching while the query gathers";
    index.finish(id, {doc});
    EXPECT_EQ(names(s.results()), (QStringList{"notes.desktop", "notes.txt"}));
    EXPECT_FALSE(s.searching());
    EXPECT_EQ(s.status(), QStringLiteral("2") + kSearchCountSuffix);
    EXPECT_EQ(spinner, (QList<bool>{false, true, false}));

    // Later changes of the index merge again.
    const QString other = file(QStringLiteral("notes-old.txt"));
    index.sendBatch(id, {other, doc});
    EXPECT_EQ(names(s.results()), (QStringList{"notes.desktop", "notes-old.txt", "notes.txt"}));

    s.setText(QString());
    EXPECT_EQ(s.status(), kSearchIdleStatus);
    EXPECT_TRUE(s.results().isEmpty());
    EXPECT_EQ(statuses.count(), seen.size());
}

TEST_F(DeviceSearchTest, EventsOfAnOldOrForeignQueryChangeNothing)
{
    addApp(QStringLiteral("report.desktop"));
    const QString a = file(QStringLiteral("report-a.txt"));
    auto& s = makeStore();
    const quint64 old = typeAndWait(QStringLiteral("rep"));
    s.setText(QStringLiteral("repo"));
    EXPECT_EQ(index.stops, QList<quint64>{old}) << "stopped at the keystroke, not at the next start";

    const QList<QUrl> before = s.results();
    index.finish(old, {a});
    index.sendBatch(old, {a});
    index.fail(old);
    index.finish(old + 1000, {a});
    EXPECT_EQ(s.results(), before);
    EXPECT_TRUE(s.searching());
    EXPECT_EQ(s.status(), kSearchWaitingStatus);

    scheduler.advance(kSearchDelay);
    const quint64 current = index.lastId();
    index.finish(current, {a});
    EXPECT_EQ(names(s.results()), (QStringList{"report.desktop", "report-a.txt"}));
    index.finish(old, {});
    EXPECT_EQ(s.results().size(), 2);
}

TEST_F(DeviceSearchTest, UnavailableIndexKeepsTheAppHits)
{
    addApp(QStringLiteral("term.desktop"));
    auto& s = makeStore();

    index.available = false;
    typeAndWait(QStringLiteral("term"));
    EXPECT_EQ(names(s.results()), QStringList{"term.desktop"});
    EXPECT_FALSE(s.searching());
    EXPECT_EQ(s.status(), kSearchUnavailableStatus);

    // A query that breaks off after starting ends the same way.
    index.available = true;
    const quint64 id = typeAndWait(QStringLiteral("ter"));
    index.fail(id);
    EXPECT_EQ(names(s.results()), QStringList{"term.desktop"});
    EXPECT_FALSE(s.searching());
    EXPECT_EQ(s.status(), kSearchUnavailableStatus);
}

TEST_F(DeviceSearchTest, NoHitsAfterAMerge)
{
    auto& s = makeStore();
    const quint64 id = typeAndWait(QStringLiteral("nothing"));
    index.finish(id, {root + QStringLiteral("/gone/nothing.txt")}); // no longer exists
    EXPECT_TRUE(s.results().isEmpty());
    EXPECT_FALSE(s.searching());
    EXPECT_EQ(s.status(), kSearchNoHitsStatus);
}

TEST_F(DeviceSearchTest, AnItemFoundTwiceIsListedOnce)
{
    addApp(QStringLiteral("viewer.desktop"));
    const QString entry = catalog.apps.first().path;
    const QString nested = file(QStringLiteral("more/viewer-tool.desktop"));
    const QString doc = file(QStringLiteral("viewer.txt"));
    auto& s = makeStore();
    const quint64 id = typeAndWait(QStringLiteral("viewer"));
    index.finish(id, {nested, doc, entry, doc});
    // A desktop entry the index finds elsewhere ranks among the applications.
    EXPECT_EQ(names(s.results()), (QStringList{"viewer-tool.desktop", "viewer.desktop", "viewer.txt"}));
    EXPECT_EQ(s.status(), QStringLiteral("3") + kSearchCountSuffix);
}

// Linux file names are bytes; one that is not UTF-8 must still lead to its file.
TEST_F(DeviceSearchTest, AHitWhoseNameIsNotUtf8KeepsItsBytes)
{
    const QByteArray raw = QFile::encodeName(root) + "/raw-\xE9\xFF.txt";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    makeStore();
    const quint64 id = typeAndWait(QStringLiteral("raw"));
    index.finishNative(id, {raw});
    ASSERT_EQ(store->results().size(), 1);
    const QUrl hit = store->results().first();
    EXPECT_TRUE(hit.isLocalFile());
    EXPECT_EQ(nativePath(hit), raw);
    EXPECT_EQ(nativePath(QUrl(hit.toString())), raw) << "the URL's text keeps the bytes too";
}

TEST_F(DeviceSearchTest, MergeRanksApplicationsFirstThenByFileManagerOrder)
{
    addApp(QStringLiteral("zz-report.desktop"));
    addApp(QStringLiteral("Report9.desktop"));
    addApp(QStringLiteral("org.example.Report.desktop"), QStringLiteral("Berichte"));
    QStringList paths;
    for (const char* name : {"report10.txt", "Report2.txt", "report1.txt", "REPORT3.txt", "\u00e4-report.txt"})
        paths.append(file(QString::fromUtf8(name)));
    auto& s = makeStore();
    const quint64 id = typeAndWait(QStringLiteral("report"));
    EXPECT_EQ(names(s.results()), (QStringList{"org.example.Report.desktop", "Report9.desktop", "zz-report.desktop"}))
        << "name order before the merge";
    // Applications by the names shown ("Berichte"), files by their file names.
    index.finish(id, paths);
    EXPECT_EQ(names(s.results()),
        (QStringList{"org.example.Report.desktop", "Report9.desktop", "zz-report.desktop", "\u00e4-report.txt",
            "report1.txt", "Report2.txt", "REPORT3.txt", "report10.txt"}));
}

TEST_F(DeviceSearchTest, CapsWhatIsExaminedAndWhatIsShown)
{
    auto& s = makeStore();
    // The first 300 examined do not exist: what comes after them is never looked at.
    QStringList paths;
    for (int i = 0; i < kSearchExamined; ++i)
        paths.append(root + QStringLiteral("/missing/item%1").arg(i, 3, 10, QChar(u'0')));
    paths.append(file(QStringLiteral("item-late")));
    quint64 id = typeAndWait(QStringLiteral("item"));
    index.finish(id, paths);
    EXPECT_TRUE(s.results().isEmpty());
    EXPECT_EQ(s.status(), kSearchNoHitsStatus);

    // Excluded paths are not counted.
    QStringList hidden;
    for (int i = 0; i < kSearchExamined; ++i)
        hidden.append(root + QStringLiteral("/.hidden/item%1").arg(i));
    hidden.append(root + QStringLiteral("/item-late"));
    id = typeAndWait(QStringLiteral("item"));
    index.finish(id, hidden);
    EXPECT_EQ(names(s.results()), QStringList{"item-late"});

    // More than 80 merged: the first 80 in rank order, and the count says 80.
    QStringList many;
    for (int i = 0; i < 120; ++i)
        many.append(file(QStringLiteral("many/item%1").arg(i)));
    id = typeAndWait(QStringLiteral("item"));
    index.finish(id, many);
    ASSERT_EQ(s.results().size(), kSearchShown);
    EXPECT_EQ(s.results().first().fileName(), QStringLiteral("item0"));
    EXPECT_EQ(s.results().last().fileName(), QStringLiteral("item79"));
    EXPECT_EQ(s.status(), QStringLiteral("80") + kSearchCountSuffix);
}

TEST_F(DeviceSearchTest, MergeLeavesOutExcludedAndHiddenPlaces)
{
    const QString kept = file(QStringLiteral("docs/plan.txt"));
    const QString trashed = file(QStringLiteral("Trash/files/plan.txt"));
    const QString hidden = file(QStringLiteral(".config/plan.txt"));
    const QString dotted = file(QStringLiteral("docs/.plan"));
    auto& s = makeStore();
    quint64 id = typeAndWait(QStringLiteral("plan"));
    index.finish(id, {kept, trashed, hidden, dotted});
    EXPECT_EQ(s.results(), QList<QUrl>{QUrl::fromLocalFile(kept)});
    // Asking for a hidden name finds hidden files, but still not inside hidden folders.
    id = typeAndWait(QStringLiteral(".plan"));
    index.finish(id, {hidden, dotted});
    EXPECT_EQ(s.results(), QList<QUrl>{QUrl::fromLocalFile(dotted)});
}

TEST_F(DeviceSearchTest, TeardownCancelsThePendingStartAndStopsTheQuery)
{
    auto& s = makeStore();
    const quint64 id = typeAndWait(QStringLiteral("abc"));
    s.setText(QStringLiteral("abcd"));
    store.reset();
    scheduler.advance(1.0);
    EXPECT_EQ(index.starts.size(), 1) << "the pending start ran after teardown";
    EXPECT_EQ(index.stops, QList<quint64>{id});
    index.finish(id, {}); // no store left to reach

    makeStore();
    typeAndWait(QStringLiteral("x"));
    store.reset();
    EXPECT_TRUE(index.running.isEmpty());
}

TEST_F(DeviceSearchTest, StoresOnOneIndexUseDistinctQueries)
{
    const QString doc = file(QStringLiteral("shared.txt"));
    DeviceSearch first(catalog, index, scheduler, nullptr, QLocale(QLocale::German), {root + QStringLiteral("/T")});
    DeviceSearch second(catalog, index, scheduler, nullptr, QLocale(QLocale::German), {root + QStringLiteral("/T")});
    first.setText(QStringLiteral("shared"));
    second.setText(QStringLiteral("shared"));
    scheduler.advance(kSearchDelay);
    ASSERT_EQ(index.starts.size(), 2);
    EXPECT_NE(index.starts[0].id, index.starts[1].id);
    index.finish(index.starts[1].id, {doc});
    EXPECT_EQ(second.results().size(), 1);
    EXPECT_TRUE(first.results().isEmpty());
    EXPECT_TRUE(first.searching());
}

struct ExclusionCase {
    const char* path;
    const char* text;
    bool excluded;
};

TEST(DeviceSearchRules, Exclusions)
{
    const QStringList folders = defaultSearchExclusions(QStringLiteral("/home/u"));
    const ExclusionCase cases[] = {
        {"/home/u/Dokumente/plan.txt", "plan", false},
        {"/home/u/.local/share/Trash/files/plan.txt", "plan", true},
        {"/home/u/.cache/thumbnails/plan.png", "plan", true},
        {"/home/u/.config/app/plan.txt", "plan", true},
        {"/home/u/.plan", "plan", true},
        {"/home/u/.plan", ".plan", false},
        {"/home/u/.config/.plan", ".plan", true},
        {"/media/stick/.Trash-1000/files/plan.txt", "plan", true},
        {"/usr/share/doc/plan.txt", "plan", true},
        {"/var/log/plan.log", "plan", true},
        {"/proc/1/plan", "plan", true},
        {"/usrlocal/plan.txt", "plan", false},
        {"/opt/plan/plan.txt", "plan", false},
        {"/tmp/x/plan.txt", "plan", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(excludedFromSearch(QString::fromUtf8(c.path), folders, QString::fromUtf8(c.text)), c.excluded)
            << c.path << " for " << c.text;
    }
}

TEST(DeviceSearchRules, NameOrder)
{
    struct Case {
        QString a;
        QString b;
        bool precedes;
    };
    const Case cases[] = {
        {QStringLiteral("B"), QStringLiteral("a"), true},
        {QStringLiteral("a"), QStringLiteral("B"), false},
        {QStringLiteral("a10"), QStringLiteral("a9"), true}, // no numeric runs
        {QStringLiteral("\u00e9"), QStringLiteral("e\u0301"), false}, // equal after composition
        {QStringLiteral("e\u0301"), QStringLiteral("\u00e9"), false},
        {QStringLiteral("e\u0301"), QStringLiteral("f"), false},
        // By scalar value: U+FF5E before U+1F600, unlike UTF-16 units.
        {QStringLiteral("\uff5e"), QString::fromUcs4(U"\U0001F600"), true},
        {QString::fromUcs4(U"\U0001F600"), QStringLiteral("\uff5e"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(precedesByName(c.a, c.b), c.precedes) << c.a.toStdString() << " vs " << c.b.toStdString();
}

TEST(DeviceSearchRules, ScopeFilter)
{
    const QUrl app = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/x.desktop"));
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/u/Bilder"));
    const QUrl doc = QUrl::fromLocalFile(QStringLiteral("/home/u/a.txt"));
    const QList<QUrl> all{doc, app, folder};
    EXPECT_EQ(filterByScope(all, kScopeAll), all);
    EXPECT_EQ(filterByScope(all, kScopeApps), QList<QUrl>{app});
    EXPECT_EQ(filterByScope(all, kScopeFiles), (QList<QUrl>{doc, folder}));
    EXPECT_EQ(filterByScope(all, QStringLiteral("other")), (QList<QUrl>{doc, folder}));
}

} // namespace
