// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PlocateFileIndex.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace kestrum;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool processExists(qint64 pid)
{
    return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// A tree of awkward names and plocate's own database of it.
class PlocateFileIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        tree = dir.path() + QStringLiteral("/tree");
        database = dir.path() + QStringLiteral("/files.db");
        for (const char* name : {"-rf", "--help", "$(touch x)", "semi;colon touch y", "back`touch z`tick", "a*b.txt",
                 "axb.txt", "Report10.txt", "sub/report2.txt", "back\\slash", "caf\u00e9"}) {
            const QString path = tree + u'/' + QString::fromUtf8(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
        }
        // A name that is not UTF-8, as Linux allows.
        const int fd = ::open((QFile::encodeName(tree) + "/raw-\xE9\xFF.bin").constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("updatedb")).isEmpty()) << "plocate not installed";
        const auto built = test::runProgram(QStringLiteral("updatedb"),
            {QStringLiteral("--output"), database, QStringLiteral("--database-root"), tree,
                QStringLiteral("--require-visibility"), QStringLiteral("no"), QStringLiteral("--prunefs"), QString(),
                QStringLiteral("--prunepaths"), QString(), QStringLiteral("--prunenames"), QString()});
        ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
        // Whatever a shell would run lands here.
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }

    void TearDown() override { QDir::setCurrent(previous); }

    QStringList query(PlocateFileIndex& index, quint64 id, const QString& text)
    {
        QStringList out;
        for (const QByteArray& path : queryNative(index, id, text))
            out.append(QFile::decodeName(path));
        return out;
    }

    QByteArrayList queryNative(PlocateFileIndex& index, quint64 id, const QString& text)
    {
        QSignalSpy finished(&index, &FileIndex::gatheringFinished);
        QSignalSpy failed(&index, &FileIndex::failed);
        EXPECT_TRUE(index.start(id, text));
        EXPECT_TRUE(waitFor([&] { return finished.count() + failed.count() > 0; })) << text.toStdString();
        EXPECT_EQ(failed.count(), 0) << text.toStdString();
        if (finished.isEmpty())
            return {};
        EXPECT_EQ(finished.first().at(0).toULongLong(), id);
        return finished.first().at(1).value<QByteArrayList>();
    }

    QStringList inTree(const QStringList& names)
    {
        QStringList out;
        for (const QString& n : names)
            out.append(tree + u'/' + n);
        return out;
    }

    QTemporaryDir dir;
    QString tree;
    QString database;
    QString previous;
};

TEST_F(PlocateFileIndexTest, FindsNamesLiterallyAndRunsNothingElse)
{
    PlocateFileIndex index({database});
    struct Case {
        QString text;
        QStringList found;
    };
    const Case cases[] = {
        {QStringLiteral("-rf"), {QStringLiteral("-rf")}},
        {QStringLiteral("--help"), {QStringLiteral("--help")}},
        {QStringLiteral("$(touch x)"), {QStringLiteral("$(touch x)")}},
        {QStringLiteral(";colon touch y"), {QStringLiteral("semi;colon touch y")}},
        {QStringLiteral("`touch z`"), {QStringLiteral("back`touch z`tick")}},
        {QStringLiteral("a*b"), {QStringLiteral("a*b.txt")}}, // not a pattern: axb.txt stays out
        {QStringLiteral("k\\s"), {QStringLiteral("back\\slash")}},
        {QStringLiteral("REPORT"), {QStringLiteral("Report10.txt"), QStringLiteral("sub/report2.txt")}},
        {QStringLiteral("CAF\u00c9"), {QStringLiteral("caf\u00e9")}},
        {QStringLiteral("nothing-like-this"), {}},
    };
    quint64 id = 0;
    for (const auto& c : cases)
        EXPECT_EQ(query(index, ++id, c.text), inTree(c.found)) << c.text.toStdString();
    EXPECT_EQ(queryNative(index, ++id, QStringLiteral("raw-")), QByteArrayList{QFile::encodeName(tree) + "/raw-\xE9\xFF.bin"})
        << "the bytes of a name that is not UTF-8";
    for (const char* made : {"x", "y", "z"}) {
        EXPECT_FALSE(QFileInfo::exists(dir.path() + u'/' + QLatin1String(made))) << made;
        EXPECT_FALSE(QFileInfo::exists(tree + u'/' + QLatin1String(made))) << made;
    }
    EXPECT_EQ(index.running(), 0);
}

TEST_F(PlocateFileIndexTest, TheTextFollowsTheEndOfOptions)
{
    PlocateFileIndex index({database});
    const QStringList args = index.arguments(QStringLiteral("-d /etc [x]?"), {database});
    ASSERT_GE(args.size(), 2);
    EXPECT_EQ(args.at(args.size() - 2), QStringLiteral("--"));
    EXPECT_EQ(args.last(), QStringLiteral("-d /etc \\[x\\]\\?"));
    EXPECT_TRUE(args.contains(database));
}

TEST(PlocateDatabases, ThoseOfLocatePathThenTheSystemDatabase)
{
    const QString system = PlocateFileIndex::kSystemDatabase;
    struct Case {
        QString locatePath;
        QStringList databases;
    };
    const Case cases[] = {
        {QString(), {system}},
        {QStringLiteral("/home/u/.cache/home.db"), {QStringLiteral("/home/u/.cache/home.db"), system}},
        {QStringLiteral("/a.db:/b.db"), {QStringLiteral("/a.db"), QStringLiteral("/b.db"), system}},
        {QStringLiteral("::/a.db::"), {QStringLiteral("/a.db"), system}},
        {QStringLiteral("/a.db:/a.db:") + system, {QStringLiteral("/a.db"), system}},
        {QStringLiteral("/odd\\:name.db:/back\\\\slash.db"),
            {QStringLiteral("/odd:name.db"), QStringLiteral("/back\\slash.db"), system}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlocateFileIndex::databasesFromEnvironment(c.locatePath), c.databases) << c.locatePath.toStdString();
}

TEST_F(PlocateFileIndexTest, ReadsEveryDatabaseThatExists)
{
    // A private index beside the system one, under a name plocate would split at the colon.
    const QString odd = dir.path() + QStringLiteral("/private:index.db");
    ASSERT_TRUE(QFile::copy(database, odd));
    const QString missing = dir.path() + QStringLiteral("/never-built.db");
    const QStringList found = inTree({QStringLiteral("semi;colon touch y")});

    PlocateFileIndex listed({missing, odd});
    EXPECT_EQ(query(listed, 1, QStringLiteral(";colon touch")), found);

    // The environment names the databases as it does for plocate; plocate itself must not add
    // them again, or the missing one would fail the query.
    const QByteArray before = qgetenv("LOCATE_PATH");
    qputenv("LOCATE_PATH", (missing + u':' + database).toLocal8Bit());
    PlocateFileIndex fromEnvironment;
    EXPECT_EQ(fromEnvironment.databases(), (QStringList{missing, database, PlocateFileIndex::kSystemDatabase}));
    EXPECT_EQ(query(fromEnvironment, 2, QStringLiteral(";colon touch")), found);
    PlocateFileIndex explicitOnly({odd});
    EXPECT_EQ(query(explicitOnly, 3, QStringLiteral(";colon touch")), found);
    if (before.isNull())
        qunsetenv("LOCATE_PATH");
    else
        qputenv("LOCATE_PATH", before);
}

TEST_F(PlocateFileIndexTest, UnavailableIndex)
{
    PlocateFileIndex missingDatabase({dir.path() + QStringLiteral("/none.db")});
    EXPECT_FALSE(missingDatabase.start(1, QStringLiteral("rf")));
    PlocateFileIndex missingProgram({database}, dir.path() + QStringLiteral("/no-such-program"));
    EXPECT_FALSE(missingProgram.start(1, QStringLiteral("rf")));

    // A database plocate cannot read breaks the query off.
    const QString broken = dir.path() + QStringLiteral("/broken.db");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    PlocateFileIndex index({broken});
    QSignalSpy failed(&index, &FileIndex::failed);
    QSignalSpy finished(&index, &FileIndex::gatheringFinished);
    ASSERT_TRUE(index.start(7, QStringLiteral("rf")));
    ASSERT_TRUE(waitFor([&] { return failed.count() > 0; }));
    EXPECT_EQ(failed.first().at(0).toULongLong(), 7u);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(PlocateFileIndexTest, ASupersededQueryLeavesNoChildBehind)
{
    // Stands in for a query on a huge index: it never answers by itself.
    const QString slow = dir.path() + QStringLiteral("/slow-locate");
    const QString pidFile = dir.path() + QStringLiteral("/pid");
    {
        QFile f(slow);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho $$ > \"$KESTRUM_TEST_PIDFILE.tmp\"\nmv \"$KESTRUM_TEST_PIDFILE.tmp\" "
                "\"$KESTRUM_TEST_PIDFILE\"\nexec sleep 60\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("KESTRUM_TEST_PIDFILE", pidFile.toLocal8Bit());
    auto readPid = [&]() -> qint64 {
        QFile f(pidFile);
        if (!waitFor([&] { return f.exists(); }) || !f.open(QIODevice::ReadOnly))
            return 0;
        const qint64 pid = f.readAll().trimmed().toLongLong();
        f.close();
        f.remove();
        return pid;
    };

    auto index = std::make_unique<PlocateFileIndex>(QStringList{database}, slow);
    QSignalSpy finished(index.get(), &FileIndex::gatheringFinished);
    QSignalSpy failed(index.get(), &FileIndex::failed);
    ASSERT_TRUE(index->start(1, QStringLiteral("a")));
    const qint64 first = readPid();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(processExists(first));

    // The new query replaces the old one, as the search store does it.
    index->stop(1);
    EXPECT_FALSE(processExists(first)) << "the superseded child still runs or is not reaped";
    ASSERT_TRUE(index->start(2, QStringLiteral("ab")));
    const qint64 second = readPid();
    ASSERT_GT(second, 0);
    EXPECT_EQ(index->running(), 1);

    // Going away ends the rest.
    index.reset();
    EXPECT_FALSE(processExists(second));
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(failed.count(), 0);
    qunsetenv("KESTRUM_TEST_PIDFILE");
}

} // namespace
