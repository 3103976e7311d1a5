// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModelTestSupport.h"

#include "core/SharingSession.h"
#include "core/Shelf.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kestrum;
using namespace kestrum::test;

namespace {

const QString kShareOpen = QStringLiteral("Ein AirDrop-Dialog ist bereits geöffnet.");
const QString kShelfEmpty = QStringLiteral("Lege zuerst Dateien in die Ablage.");
const QString kShareUnavailable = QStringLiteral("AirDrop ist für diese Auswahl nicht verfügbar.");

const QStringList kDefaultApps = kDesktopDefaultApps;

QUrl file(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

QStringList paths(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& u : urls)
        out.append(u.toLocalFile());
    return out;
}

class ShelfTest : public ::testing::Test, public ModelFixture {
protected:
    QStringList stored(const QString& key) const { return suite->object(key).toStringList(); }
};

TEST_F(ShelfTest, AddFilesSortsAppsFromFilesOnceEach)
{
    struct Case {
        const char* name;
        QList<QUrl> urls;
        QStringList apps; // after the defaults
        QStringList files;
        int fileChanges;
    };
    const Case cases[] = {
        {"desktop entry in capitals is an app", {file("/opt/Editor.DESKTOP")}, {QStringLiteral("/opt/Editor.DESKTOP")},
            {}, 0},
        {"folder and other file", {file("/home/a/Ordner"), file("/home/a/b.txt")}, {},
            {QStringLiteral("/home/a/Ordner"), QStringLiteral("/home/a/b.txt")}, 2},
        {"web URL ignored", {QUrl(QStringLiteral("https://example.org/x.desktop"))}, {}, {}, 0},
        {"a, b, a", {file("/a"), file("/b"), file("/a")}, {}, {QStringLiteral("/a"), QStringLiteral("/b")}, 2},
        {"nothing", {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        for (const QString& key : suite->keys())
            suite->remove(key);
        auto model = make();
        QSignalSpy fileChanges(&model->shelf(), &Shelf::filesChanged);
        model->addFiles(c.urls);
        EXPECT_EQ(paths(model->shelf().apps()), kDefaultApps + c.apps) << c.name;
        EXPECT_EQ(paths(model->shelf().files()), c.files) << c.name;
        EXPECT_EQ(fileChanges.size(), c.fileChanges) << c.name << ": one change per append";
        // Always stored, also when nothing was added.
        EXPECT_EQ(stored(QStringLiteral("apps")), kDefaultApps + c.apps) << c.name;
        EXPECT_EQ(stored(QStringLiteral("files")), c.files) << c.name;
    }
}

TEST_F(ShelfTest, AddingWhatIsThereChangesNothingButStoresAgain)
{
    auto model = make();
    model->addFiles({file("/a")});
    suite->remove(QStringLiteral("files"));
    model->addFiles({file("/a")});
    EXPECT_EQ(paths(model->shelf().files()), QStringList{QStringLiteral("/a")});
    EXPECT_EQ(stored(QStringLiteral("files")), QStringList{QStringLiteral("/a")});
}

TEST_F(ShelfTest, RemoveTakesTheUrlOffTheListThatHoldsItAndStores)
{
    auto model = make();
    Shelf& shelf = model->shelf();
    shelf.setFiles({file("/a"), file("/b"), file("/a")});
    QSignalSpy fileChanges(&shelf, &Shelf::filesChanged), appChanges(&shelf, &Shelf::appsChanged);
    shelf.remove(file("/a"));
    EXPECT_EQ(paths(shelf.files()), QStringList{QStringLiteral("/b")}) << "every copy goes";
    EXPECT_EQ(stored(QStringLiteral("files")), QStringList{QStringLiteral("/b")});
    EXPECT_EQ(fileChanges.size(), 1);
    EXPECT_EQ(appChanges.size(), 0) << "the favourites did not hold it";

    const QUrl favourite = shelf.apps().at(1);
    shelf.remove(favourite);
    EXPECT_EQ(paths(shelf.apps()), (QStringList{kDefaultApps[0], kDefaultApps[2]}));
    EXPECT_EQ(stored(QStringLiteral("apps")), (QStringList{kDefaultApps[0], kDefaultApps[2]}));
    EXPECT_EQ(fileChanges.size(), 1);
}

// A name that is not UTF-8 has no path string that leads back to it; its URL's text does.
TEST_F(ShelfTest, AFileNameThatIsNotUtf8SurvivesARestart)
{
    const QByteArray raw("/tmp/caf\xE9.txt");
    make()->addFiles({fileUrlFromNativePath(raw), file("/tmp/plain")});
    EXPECT_EQ(stored(QStringLiteral("files")), (QStringList{QStringLiteral("file:///tmp/caf%E9.txt"), QStringLiteral("/tmp/plain")}));
    const QList<QUrl> restored = make()->shelf().files();
    ASSERT_EQ(restored.size(), 2);
    EXPECT_EQ(nativePath(restored[0]), raw);
    EXPECT_EQ(restored[1], file("/tmp/plain"));
}

TEST_F(ShelfTest, DefaultFavouritesOnlyWhileTheKeyIsMissing)
{
    {
        auto model = make();
        EXPECT_EQ(paths(model->shelf().apps()), kDefaultApps);
        EXPECT_TRUE(model->shelf().files().isEmpty());
        EXPECT_FALSE(suite->contains(QStringLiteral("apps"))) << "nothing is written back";
        model->shelf().setApps({});
        model->addFiles({file("/gelöscht/datei.pdf")});
    }
    auto model = make();
    EXPECT_TRUE(model->shelf().apps().isEmpty()) << "an empty array stays empty";
    EXPECT_EQ(paths(model->shelf().files()), QStringList{QStringLiteral("/gelöscht/datei.pdf")})
        << "missing files stay";
    suite->set(QStringLiteral("apps"), QVariant(42));
    EXPECT_EQ(paths(make()->shelf().apps()), kDefaultApps) << "no array of strings";
}

TEST_F(ShelfTest, DefaultFavouritesAreWhatThisDesktopNames)
{
    // A desktop without a browser: the editor and the terminal, nothing made up in its place.
    const QStringList found = {kDefaultApps[1], kDefaultApps[2]};
    sim.appCatalog.defaults = found;
    EXPECT_EQ(paths(make()->shelf().apps()), found);
    sim.appCatalog.defaults.clear();
    EXPECT_TRUE(make()->shelf().apps().isEmpty());
}

TEST_F(ShelfTest, CancelledPanelStoresTheShelfAndGivesBackItsLock)
{
    auto model = make();
    model->chooseFiles(false);
    ASSERT_EQ(sim.fileDialogs.openCount(), 1u);
    EXPECT_EQ(model->interactionLocks(), 1);
    sim.fileDialogs.cancel(0);
    EXPECT_EQ(model->interactionLocks(), 0);
    EXPECT_EQ(stored(QStringLiteral("apps")), kDefaultApps) << "the defaults became stored";
    EXPECT_EQ(stored(QStringLiteral("files")), QStringList{});
}

TEST_F(ShelfTest, PanelRequests)
{
    auto model = make();
    model->chooseFiles(false);
    model->chooseFiles(true);
    ASSERT_EQ(sim.fileDialogs.requests.size(), 2u);
    FileDialogRequest files;
    files.multipleSelection = true;
    files.files = true;
    files.folders = true;
    EXPECT_EQ(sim.fileDialogs.requests[0], files);
    FileDialogRequest apps;
    apps.multipleSelection = true;
    apps.files = true;
    apps.folders = false;
    apps.appsOnly = true;
    apps.startFolder = QStringLiteral("/usr/share/applications");
    EXPECT_EQ(sim.fileDialogs.requests[1], apps);
}

TEST_F(ShelfTest, TwoPanelsHoldALockEachAndTheCompletionRunsFirst)
{
    auto model = make();
    int locksSeen = -1;
    model->present({}, [&](QList<QUrl> urls) {
        locksSeen = model->interactionLocks();
        model->addFiles(urls);
    });
    model->chooseFiles(true);
    EXPECT_EQ(model->interactionLocks(), 2);
    sim.fileDialogs.choose(1, {file("/usr/share/applications/x.desktop")});
    EXPECT_EQ(model->interactionLocks(), 1);
    sim.fileDialogs.choose(0, {file("/tmp/a.txt")});
    EXPECT_EQ(locksSeen, 1) << "the lock is still held while the completion runs";
    EXPECT_EQ(model->interactionLocks(), 0);
    EXPECT_EQ(
        paths(model->shelf().apps()), kDefaultApps + QStringList{QStringLiteral("/usr/share/applications/x.desktop")});
    EXPECT_EQ(paths(model->shelf().files()), QStringList{QStringLiteral("/tmp/a.txt")});
}

TEST_F(ShelfTest, PanelClosedAfterTheModelIsGoneStillCompletes)
{
    auto model = make();
    bool completed = false;
    model->present({}, [&](QList<QUrl>) { completed = true; });
    model.reset();
    sim.fileDialogs.cancel(0);
    EXPECT_TRUE(completed);
}

TEST_F(ShelfTest, TheLockNeverGoesBelowZero)
{
    auto model = make();
    model->lowerInteractionLock();
    EXPECT_EQ(model->interactionLocks(), 0);
    model->present({}, [&](QList<QUrl>) { model->lowerInteractionLock(); });
    sim.fileDialogs.cancel(0);
    EXPECT_EQ(model->interactionLocks(), 0);
}

TEST_F(ShelfTest, ShareChecksInOrder)
{
    struct Case {
        const char* name;
        bool sessionOpen;
        QList<QUrl> urls;
        bool available;
        QString message;
        bool asked;
    };
    const Case cases[] = {
        {"session open beats an empty list", true, {}, false, kShareOpen, false},
        {"empty list even without a service", false, {}, false, kShelfEmpty, false},
        {"not available", false, {file("/a")}, false, kShareUnavailable, true},
        {"started", false, {file("/a")}, true, QString(), true},
    };
    for (const Case& c : cases) {
        ModelFixture f;
        auto model = f.make();
        if (c.sessionOpen) {
            model->airDrop({file("/vorher")});
            ASSERT_TRUE(model->shelf().sharingSession()) << c.name;
        }
        const auto askedBefore = f.sim.sharing.asked.size();
        f.sim.sharing.isAvailable = c.available;
        model->airDrop(c.urls);
        EXPECT_EQ(model->message(), c.message) << c.name;
        EXPECT_EQ(f.sim.sharing.asked.size() - askedBefore, c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(model->interactionLocks(), c.sessionOpen || c.message.isEmpty() ? 1 : 0) << c.name;
        EXPECT_EQ(bool(model->shelf().sharingSession()), c.sessionOpen || c.message.isEmpty()) << c.name;
    }
}

TEST_F(ShelfTest, ShareEndsOnceWhateverTheServiceSays)
{
    struct Case {
        const char* name;
        ShareResult first;
        ShareResult second;
        QString message;
    };
    const Case cases[] = {
        {"done, then failed", ShareResult::succeeded(), ShareResult::failed(QStringLiteral("zu spät")), QString()},
        {"failed, then done", ShareResult::failed(QStringLiteral("Gerät lehnte ab")), ShareResult::succeeded(),
            QStringLiteral("AirDrop beendet: Gerät lehnte ab")},
        {"failed twice", ShareResult::failed(QStringLiteral("eins")), ShareResult::failed(QStringLiteral("zwei")),
            QStringLiteral("AirDrop beendet: eins")},
    };
    for (const Case& c : cases) {
        ModelFixture f;
        auto model = f.make();
        model->raiseInteractionLock(); // another dialog's
        model->airDrop({file("/a"), file("/b")});
        ASSERT_EQ(f.sim.sharing.shares.size(), 1u) << c.name;
        EXPECT_EQ(f.sim.sharing.shares[0].urls, (QList<QUrl>{file("/a"), file("/b")})) << c.name;
        EXPECT_EQ(model->interactionLocks(), 2) << c.name;
        const std::weak_ptr<SharingSession> session = model->shelf().sharingSession();
        f.sim.sharing.finish(0, c.first);
        EXPECT_FALSE(model->shelf().sharingSession()) << c.name;
        EXPECT_TRUE(session.expired()) << c.name;
        EXPECT_EQ(model->interactionLocks(), 1) << c.name;
        EXPECT_EQ(model->message(), c.message) << c.name;
        f.sim.sharing.finish(0, c.second);
        EXPECT_EQ(model->interactionLocks(), 1) << c.name << ": the second answer changes nothing";
        EXPECT_EQ(model->message(), c.message) << c.name;
    }
}

TEST_F(ShelfTest, AShareWithoutAnswerEndsAfterFiveMinutes)
{
    auto model = make();
    model->airDrop({file("/a")});
    sim.scheduler.advance(299.0);
    EXPECT_TRUE(model->shelf().sharingSession());
    EXPECT_EQ(model->interactionLocks(), 1);
    sim.scheduler.advance(1.0);
    EXPECT_FALSE(model->shelf().sharingSession());
    EXPECT_EQ(model->interactionLocks(), 0);
    EXPECT_EQ(model->message(), QStringLiteral("AirDrop beendet: Keine Antwort nach 5 Minuten."));

    // A late answer changes nothing, and a new share can start.
    sim.sharing.finish(0, ShareResult::failed(QStringLiteral("spät")));
    EXPECT_EQ(model->message(), QStringLiteral("AirDrop beendet: Keine Antwort nach 5 Minuten."));
    EXPECT_EQ(model->interactionLocks(), 0);
    model->airDrop({file("/a")});
    EXPECT_EQ(sim.sharing.shares.size(), 2u);
    EXPECT_EQ(model->interactionLocks(), 1);
}

TEST_F(ShelfTest, AnAnswerAfterTheModelIsGoneChangesNothing)
{
    auto model = make();
    model->airDrop({file("/a")});
    const std::weak_ptr<SharingSession> session = model->shelf().sharingSession();
    model.reset();
    EXPECT_TRUE(session.expired());
    // Neither the answer nor the time bound may reach the gone model (the sanitizer build shows it).
    sim.sharing.finish(0, ShareResult::failed(QStringLiteral("weg")));
    sim.scheduler.advance(600.0);
    EXPECT_EQ(sim.scheduler.pending(), 0u);
}

} // namespace
