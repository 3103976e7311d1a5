// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace kestrum {
namespace {

constexpr int kDeadlineMs = 20000;
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kConnection = QStringLiteral("fake-file-manager");

// A file manager on the private session bus that records what it is asked to show.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;
    QStringList startupIds;
    // When set, every call is answered with this D-Bus error.
    QString refuseWith;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        shown << uris;
        startupIds << startupId;
        if (!refuseWith.isEmpty())
            sendErrorReply(refuseWith, QStringLiteral("refused by the test"));
    }
};

struct Answer {
    std::optional<DesktopResult> result;
    DesktopDone done()
    {
        return [this](const DesktopResult& r) { result = r; };
    }
    bool wait()
    {
        return QTest::qWaitFor([this] { return result.has_value(); }, kDeadlineMs);
    }
};

struct RevealTest : ::testing::Test {
    QTemporaryDir root;
    QString bin;
    QString calls;
    FakeFileManager manager;
    std::optional<QDBusConnection> owner;

    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test runs on a private session bus";
        ASSERT_TRUE(root.isValid());
        bin = root.filePath(QStringLiteral("bin"));
        calls = root.filePath(QStringLiteral("opened"));
        ASSERT_TRUE(QDir().mkpath(bin));
    }
    void TearDown() override
    {
        if (owner) {
            owner->unregisterService(kService);
            owner.reset();
            QDBusConnection::disconnectFromBus(kConnection);
        }
    }

    void startFileManager()
    {
        owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
        ASSERT_TRUE(owner->registerObject(
            QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(owner->registerService(kService));
    }

    // A gio that records the location it opens and ends with `status`.
    void fakeGio(int status)
    {
        const QByteArray o = calls.toUtf8();
        QFile file(bin + QStringLiteral("/gio"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + o + ".part\" && mv \"" + o + ".part\" \"" + o
            + "\"\nexit " + QByteArray::number(status) + "\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QStringList opened() const
    {
        QFile file(calls);
        return file.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            : QStringList();
    }
};

TEST_F(RevealTest, TheFileManagerIsAskedToShowTheItems)
{
    startFileManager();
    fakeGio(0);
    LinuxDesktopOptions o;
    o.searchPath = {bin};
    LinuxDesktop desktop(o);
    const QUrl a = QUrl::fromLocalFile(root.filePath(QStringLiteral("My File.txt")));
    const QUrl b = QUrl::fromLocalFile(root.filePath(QStringLiteral("second")));
    Answer answer;
    desktop.reveal({a, b}, answer.done());
    EXPECT_FALSE(answer.result.has_value()) << "the answer comes later";
    ASSERT_TRUE(answer.wait());
    EXPECT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();
    ASSERT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(manager.shown.first(), QStringList({a.toString(QUrl::FullyEncoded), b.toString(QUrl::FullyEncoded)}));
    EXPECT_EQ(manager.startupIds, QStringList({QString()}));
    EXPECT_FALSE(QFile::exists(calls)) << "no folder was opened";
}

TEST_F(RevealTest, ARefusedCallOpensTheFoldersInstead)
{
    startFileManager();
    manager.refuseWith = QStringLiteral("org.freedesktop.DBus.Error.Failed");
    fakeGio(0);
    LinuxDesktopOptions o;
    o.searchPath = {bin};
    LinuxDesktop desktop(o);
    const QString sub = root.filePath(QStringLiteral("sub folder"));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QUrl a = QUrl::fromLocalFile(sub + QStringLiteral("/a.txt"));
    const QUrl b = QUrl::fromLocalFile(sub + QStringLiteral("/b.txt"));
    Answer answer;
    desktop.reveal({a, b}, answer.done());
    ASSERT_TRUE(answer.wait());
    EXPECT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();
    EXPECT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(opened(), QStringList({QStringLiteral("open"), QUrl::fromLocalFile(sub).toString(QUrl::FullyEncoded)}))
        << "their one folder, once";
}

TEST_F(RevealTest, WithoutAFileManagerTheFolderOpensAndItsFailureIsReported)
{
    if (QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(kService))
        GTEST_SKIP() << "a real file manager is installed and would be started";
    const QUrl a = QUrl::fromLocalFile(root.filePath(QStringLiteral("a.txt")));
    {
        fakeGio(0);
        LinuxDesktopOptions o;
        o.searchPath = {bin};
        LinuxDesktop desktop(o);
        Answer answer;
        desktop.reveal({a}, answer.done());
        ASSERT_TRUE(answer.wait());
        EXPECT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();
        EXPECT_EQ(opened(), QStringList({QStringLiteral("open"), QUrl::fromLocalFile(root.path()).toString()}));
    }
    {
        QFile::remove(calls);
        fakeGio(1);
        LinuxDesktopOptions o;
        o.searchPath = {bin};
        LinuxDesktop desktop(o);
        Answer answer;
        desktop.reveal({a}, answer.done());
        ASSERT_TRUE(answer.wait());
        ASSERT_FALSE(answer.result->ok());
        EXPECT_TRUE(answer.result->failure->contains(QStringLiteral("gio ended with status 1")))
            << answer.result->failure->toStdString();
    }
    {
        LinuxDesktop desktop;
        Answer answer;
        desktop.reveal({QUrl(QStringLiteral("https://example.org/x"))}, answer.done());
        ASSERT_TRUE(answer.wait());
        ASSERT_FALSE(answer.result->ok()) << "a web address has no folder to open";
        EXPECT_TRUE(answer.result->failure->contains(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")))
            << answer.result->failure->toStdString();
    }
}

} // namespace
} // namespace kestrum

#include "LinuxDesktopRevealTest.moc"
