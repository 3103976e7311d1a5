// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PortalCaptureTool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <optional>

using namespace kestrum;

namespace {

// A screenshot portal as the desktop's would answer: it writes its picture where it keeps them
// and names it in the answer, or cancels, or fails.
class FakeScreenshotPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    uint response = 0;
    // The picture the portal "takes"; empty: the answer names no file.
    QString picture;
    QVariantMap lastOptions;

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString& parent, const QVariantMap& options, const QDBusMessage& call)
    {
        Q_UNUSED(parent);
        lastOptions = options;
        const QString path
            = PortalCaptureTool::requestPath(call.service(), options.value(QStringLiteral("handle_token")).toString());
        QVariantMap results;
        if (!picture.isEmpty()) {
            QFile file(picture);
            if (file.open(QIODevice::WriteOnly))
                file.write("\x89PNG\r\n\x1a\n");
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(picture).toString());
        }
        const uint code = response;
        // The answer comes later, as the portal's Response signal.
        QTimer::singleShot(10, this, [path, code, results] {
            auto signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << code << results;
            QDBusConnection(QStringLiteral("kestrum-test-fake-portal")).send(signal);
        });
        return QDBusObjectPath(path);
    }
};

// A bus of the test's own, on which nothing is started on demand: without the stand-in, no
// portal answers.
class PortalCaptureToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        config = new QTemporaryDir;
        daemon = new QProcess;
        QFile file(config->filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<busconfig><type>session</type><listen>unix:tmpdir=" + config->path().toUtf8()
            + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
              "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>");
        file.close();
        daemon->start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--config-file=") + file.fileName()});
        ASSERT_TRUE(daemon->waitForStarted(5000));
        QDeadlineTimer deadline(5000);
        while (!daemon->canReadLine() && !deadline.hasExpired())
            daemon->waitForReadyRead(100);
        address = new QString(QString::fromUtf8(daemon->readLine().trimmed()));
        ASSERT_FALSE(address->isEmpty());
    }
    static void TearDownTestSuite()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("kestrum-test-portal-client"));
        daemon->terminate();
        daemon->waitForFinished(5000);
        delete daemon;
        delete config;
        delete address;
    }

    void SetUp() override { ASSERT_TRUE(bus().isConnected()); }
    void TearDown() override
    {
        QDBusConnection portal(QStringLiteral("kestrum-test-fake-portal"));
        if (portal.isConnected()) {
            portal.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
            portal.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("kestrum-test-fake-portal"));
    }

    static QDBusConnection bus()
    {
        return QDBusConnection::connectToBus(*address, QStringLiteral("kestrum-test-portal-client"));
    }

    void servePortal()
    {
        QDBusConnection portal = QDBusConnection::connectToBus(*address, QStringLiteral("kestrum-test-fake-portal"));
        ASSERT_TRUE(portal.isConnected());
        ASSERT_TRUE(portal.registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    static inline QTemporaryDir* config = nullptr;
    static inline QProcess* daemon = nullptr;
    static inline QString* address = nullptr;

    struct Ending {
        int status = -1;
        QByteArray error;
    };
    // Runs the tool with the argument list of a capture kind and waits for its end.
    std::optional<Ending> capture(const QStringList& arguments)
    {
        PortalCaptureTool tool(std::chrono::minutes(1), bus());
        std::optional<Ending> ended;
        QString error;
        auto run = tool.launch(
            arguments,
            [&ended](int status, QByteArray err) {
                ended = Ending{status, std::move(err)};
            },
            &error);
        EXPECT_TRUE(run) << error.toStdString();
        QDeadlineTimer deadline(10000);
        while (run && !ended && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return ended;
    }

    QStringList screenshot(const QString& path) const
    {
        return {QStringLiteral("-i"), QStringLiteral("-t"), QStringLiteral("png"), path};
    }

    FakeScreenshotPortal fake;
    QTemporaryDir dir;
};

} // namespace

TEST_F(PortalCaptureToolTest, TheScreenshotIsThePortalsPictureMovedWhereItWasAskedFor)
{
    ASSERT_TRUE(dir.isValid());
    servePortal();
    fake.picture = dir.filePath(QStringLiteral("Screenshot from the desktop.png"));
    const QString target = dir.filePath(QStringLiteral(".pelvarine-1.png"));
    const auto ended = capture(screenshot(target));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status, 0);
    EXPECT_EQ(ended->error, QByteArray());
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(fake.picture));
    // The user chooses what to take in the desktop's own dialog.
    EXPECT_EQ(fake.lastOptions.value(QStringLiteral("interactive")), QVariant(true));
}

TEST_F(PortalCaptureToolTest, WhatThePortalDoesNotTakeEndsWithoutAFile)
{
    struct Case {
        const char* name;
        bool portal;
        uint response;
        bool picture;
        QByteArray error; // what the error text starts with; empty: none at all
    };
    const Case cases[] = {
        {"cancelled in the desktop's dialog", true, 1, false, {}},
        {"refused by the desktop", true, 2, false,
            QByteArrayLiteral("Das Bildschirmfoto-Portal hat die Aufnahme abgelehnt.")},
        {"an answer without a picture", true, 0, false, QByteArrayLiteral("Das Bildschirmfoto-Portal gab kein Bild")},
        {"no portal on the bus", false, 0, false,
            QByteArrayLiteral("Der Desktop bietet kein Bildschirmfoto-Portal (xdg-desktop-portal).")},
    };
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        if (c.portal)
            servePortal();
        fake.response = c.response;
        fake.picture.clear();
        const QString target = dir.filePath(QStringLiteral("shot.png"));
        const auto ended = capture(screenshot(target));
        ASSERT_TRUE(ended);
        EXPECT_NE(ended->status, 0);
        if (c.error.isEmpty())
            EXPECT_EQ(ended->error, QByteArray());
        else
            EXPECT_TRUE(ended->error.startsWith(c.error)) << ended->error.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(PortalCaptureToolTest, ARecordingWithoutAScreenCastPortalSaysSo)
{
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("clip.mov"));
    const auto ended
        = capture({QStringLiteral("-i"), QStringLiteral("-U"), QStringLiteral("-J"), QStringLiteral("video"), target});
    ASSERT_TRUE(ended);
    EXPECT_NE(ended->status, 0);
    EXPECT_EQ(
        ended->error, QByteArrayLiteral("Der Desktop bietet kein Bildschirmübertragungs-Portal (xdg-desktop-portal)."));
    EXPECT_FALSE(QFile::exists(target));
}

TEST(PortalCaptureTool, RequestPathsFollowThePortalsRule)
{
    EXPECT_EQ(PortalCaptureTool::requestPath(QStringLiteral(":1.42"), QStringLiteral("kestrumA")),
        QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/kestrumA"));
}

TEST(PortalCaptureTool, TheRecorderReadsTheStreamOnItsThirdDescriptorIntoTheFileAsOneArgument)
{
    const QStringList args = PortalCaptureTool::recorderArguments(57, QStringLiteral("/tmp/a b/!x.mov"));
    EXPECT_TRUE(args.contains(QStringLiteral("fd=3")));
    EXPECT_TRUE(args.contains(QStringLiteral("path=57")));
    EXPECT_EQ(args.last(), QStringLiteral("location=/tmp/a b/!x.mov"));
    EXPECT_EQ(args.first(), QStringLiteral("-e"));
}

TEST(PortalCaptureTool, OnlyALocalFileIsAPicture)
{
    struct Case {
        QVariant uri;
        std::optional<QString> file;
    };
    const Case cases[] = {
        {QStringLiteral("file:///home/u/Bilder/a%20b.png"), QStringLiteral("/home/u/Bilder/a b.png")},
        {QStringLiteral("https://example.org/a.png"), std::nullopt},
        {QVariant(42), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        QVariantMap results;
        if (c.uri.isValid())
            results.insert(QStringLiteral("uri"), c.uri);
        EXPECT_EQ(PortalCaptureTool::localFile(results), c.file) << c.uri.toString().toStdString();
    }
}

#include "PortalCaptureToolTest.moc"
