// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Shelf.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include "capture/CaptureKind.h"
#include "capture/CaptureRunner.h"
#include "platform/linux/QtCameraSession.h"
#include "platform/linux/X11CaptureTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <optional>

using namespace kestrum;
using namespace kestrum::test;

namespace {

const QString kSpaces = QStringLiteral("/tmp/Spaces and 'quotes'/test.mov");

TEST(CaptureKindTest, ArgumentListsKeepThePathOneArgument)
{
    struct Case {
        CaptureKind kind;
        QString path;
        QStringList expected;
    } cases[] = {
        {CaptureKind::video, kSpaces,
            {QStringLiteral("-i"), QStringLiteral("-U"), QStringLiteral("-J"), QStringLiteral("video"), kSpaces}},
        {CaptureKind::screenshot, QStringLiteral("/tmp/a b/-rf.png"),
            {QStringLiteral("-i"), QStringLiteral("-t"), QStringLiteral("png"), QStringLiteral("/tmp/a b/-rf.png")}},
        {CaptureKind::video, QStringLiteral("/tmp/-v/\"x\" $HOME.mov"),
            {QStringLiteral("-i"), QStringLiteral("-U"), QStringLiteral("-J"), QStringLiteral("video"),
                QStringLiteral("/tmp/-v/\"x\" $HOME.mov")}},
    };
    for (const Case& c : cases) {
        const QStringList args = capture::arguments(c.kind, QUrl::fromLocalFile(c.path));
        EXPECT_EQ(args, c.expected) << c.path.toStdString();
        EXPECT_EQ(args.last(), c.path);
        EXPECT_FALSE(args.contains(QStringLiteral("-v"))) << c.path.toStdString();
    }
}

TEST(CaptureKindTest, X11CommandLinesNeverTakeThePathForAnOption)
{
    struct Case {
        QString path;
        QString maimLast;
        QString ffmpegLast;
    } cases[] = {
        {QStringLiteral("/tmp/a b/-rf.png"), QStringLiteral("/tmp/a b/-rf.png"),
            QStringLiteral("file:/tmp/a b/-rf.png")},
        {QStringLiteral("-rf.png"), QStringLiteral("./-rf.png"), QStringLiteral("file:./-rf.png")},
        {QStringLiteral("/tmp/x:y/%d $w.mov"), QStringLiteral("/tmp/x:y/%d $w.mov"),
            QStringLiteral("file:/tmp/x:y/%d $w.mov")},
    };
    for (const Case& c : cases) {
        const QStringList maim = X11CaptureTool::maimArguments(c.path);
        EXPECT_EQ(maim.last(), c.maimLast);
        EXPECT_EQ(maim.size(), 7) << "the path stays one argument";
        const QStringList ffmpeg
            = X11CaptureTool::ffmpegArguments(QRect(10, 20, 301, 199), QStringLiteral(":7"), c.path);
        EXPECT_EQ(ffmpeg.last(), c.ffmpegLast);
        EXPECT_EQ(ffmpeg.at(ffmpeg.indexOf(QStringLiteral("-video_size")) + 1), QStringLiteral("300x198"))
            << "even sizes for 4:2:0";
        EXPECT_EQ(ffmpeg.at(ffmpeg.indexOf(QStringLiteral("-i")) + 1), QStringLiteral(":7+10,20"));
    }
}

TEST(CaptureKindTest, SlopSelections)
{
    struct Case {
        QByteArray output;
        std::optional<QRect> region;
    } cases[] = {
        {"10 20 300 200 0\n", QRect(10, 20, 300, 200)},
        {"0 0 0 0 1\n", std::nullopt}, // cancelled
        {"10 20 300 200 1", std::nullopt}, // cancelled after dragging
        {"10 20 1 200 0", std::nullopt}, // too narrow to record
        {"", std::nullopt},
        {"a b c d e", std::nullopt},
        {"2147483647 0 2 2 0", std::nullopt}, // the right edge does not fit
        {"0 2147483646 2 2 0", std::nullopt}, // nor the bottom edge
        {"2147483645 0 2 2 0", QRect(2147483645, 0, 2, 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11CaptureTool::parseSelection(c.output), c.region) << c.output.toStdString();
}

TEST(CaptureKindTest, ProposedNameUnderGermanAndAmericanLocales)
{
    const QDateTime moment(QDate(2026, 3, 4), QTime(13, 2, 3));
    struct Case {
        QLocale locale;
        CaptureKind kind;
        QString expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), CaptureKind::screenshot,
            QStringLiteral("Kestrum-04.03.26 13-02-03.png")},
        {QLocale(QLocale::English, QLocale::UnitedStates), CaptureKind::video,
            QStringLiteral("Kestrum-3-4-26 1-02-03 PM.mov")},
    };
    for (const Case& c : cases) {
        const QString name = capture::proposedName(c.kind, moment, c.locale);
        EXPECT_EQ(name, c.expected) << c.locale.name().toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('/')));
    }
}

TEST(CaptureKindTest, ErrorAndFailureTexts)
{
    const QString combining = QStringLiteral("e") + QChar(0x0301);
    struct Case {
        QByteArray standardError;
        QString status;
    } cases[] = {
        {"", capture::kNoFile},
        {" \n\t \r\n", capture::kNoFile},
        {"\xff\xfe broken", capture::kNoFile},
        {"  Fehler: kein Zugriff\n", capture::kNoCapture + QStringLiteral("Fehler: kein Zugriff")},
        {QByteArray(300, 'x'), capture::kNoCapture + QString(240, QLatin1Char('x'))},
        // 240 characters as the user sees them, each of two code points.
        {combining.repeated(300).toUtf8(), capture::kNoCapture + combining.repeated(240)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capture::failureText(capture::errorText(c.standardError)), c.status)
            << c.standardError.left(40).toStdString();
}

class CaptureFlowTest : public ::testing::Test, public ModelFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model = make();
        model->captureVisibility = [this](bool hidden) {
            visibility.push_back(hidden);
            // The footer and status are final when the panel comes back.
            statusAtVisibility = model->captureRunner().status();
        };
    }
    QString dest(const QString& name = QStringLiteral("out.png")) const { return dir.filePath(name); }
    // Through the save panel to a running tool.
    void startTo(const QString& destination, CaptureKind kind = CaptureKind::screenshot)
    {
        model->capture(kind);
        ASSERT_EQ(sim.fileDialogs.openSaves(), 1u);
        sim.fileDialogs.answerSave(0, QUrl::fromLocalFile(destination));
        sim.scheduler.advance(capture::kLaunchDelay);
    }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    std::unique_ptr<Model> model;
    std::vector<bool> visibility;
    QString statusAtVisibility;
};

TEST_F(CaptureFlowTest, SavePanelAndRefusedSecondRequest)
{
    model->capture(CaptureKind::video);
    ASSERT_EQ(sim.fileDialogs.saveRequests.size(), 1u);
    const SaveDialogRequest& r = sim.fileDialogs.saveRequests[0];
    EXPECT_EQ(r.title, QStringLiteral("Bildschirmaufnahme speichern"));
    EXPECT_EQ(r.extension, QStringLiteral("mov"));
    EXPECT_EQ(r.message, QStringLiteral("Danach wählst du den Bildschirmbereich. Escape bricht die Auswahl ab."));
    EXPECT_TRUE(
        r.proposedName.startsWith(QStringLiteral("Kestrum-")) && r.proposedName.endsWith(QStringLiteral(".mov")));
    EXPECT_TRUE(r.canCreateFolders);
    EXPECT_TRUE(model->captureBusy());
    EXPECT_EQ(model->interactionLocks(), 1);

    model->capture(CaptureKind::screenshot);
    EXPECT_EQ(sim.fileDialogs.saveRequests.size(), 1u) << "no second panel";
    EXPECT_EQ(model->interactionLocks(), 1);
}

TEST_F(CaptureFlowTest, CancelTouchesNothingButTheLockAndBusy)
{
    model->captureRunner().setStatus(QStringLiteral("vorher"));
    model->setMessage(QStringLiteral("Fußzeile"));
    model->raiseInteractionLock(); // another open dialog
    model->capture(CaptureKind::screenshot);
    EXPECT_EQ(model->interactionLocks(), 2);
    sim.fileDialogs.answerSave(0, std::nullopt);
    EXPECT_EQ(model->interactionLocks(), 1);
    EXPECT_FALSE(model->captureBusy());
    EXPECT_EQ(model->captureRunner().status(), QStringLiteral("vorher"));
    EXPECT_EQ(model->message(), QStringLiteral("Fußzeile"));
    EXPECT_TRUE(visibility.empty()) << "the panel never left the screen";
    sim.scheduler.advance(1.0);
    EXPECT_TRUE(sim.captureTool.launches.empty());
}

TEST_F(CaptureFlowTest, TheToolStartsAfterThePanelLeftOnAHiddenFileBesideTheDestination)
{
    model->capture(CaptureKind::screenshot);
    sim.fileDialogs.answerSave(0, QUrl::fromLocalFile(dest()));
    EXPECT_EQ(model->captureRunner().status(), capture::hint(CaptureKind::screenshot));
    EXPECT_EQ(visibility, std::vector<bool>{true});
    sim.scheduler.advance(capture::kLaunchDelay - 0.01);
    EXPECT_TRUE(sim.captureTool.launches.empty()) << "not before the panel had its 0.3 s";
    sim.scheduler.advance(0.01);
    ASSERT_EQ(sim.captureTool.launches.size(), 1u);
    const QStringList args = sim.captureTool.launches[0];
    EXPECT_EQ(args.mid(0, 3), (QStringList{QStringLiteral("-i"), QStringLiteral("-t"), QStringLiteral("png")}));
    static const QRegularExpression hidden(
        QStringLiteral("^/.+/\\.pelvarine-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png$"));
    EXPECT_TRUE(hidden.match(args.last()).hasMatch()) << args.last().toStdString();
    EXPECT_EQ(QFileInfo(args.last()).absolutePath(), QFileInfo(dest()).absolutePath());
    EXPECT_TRUE(model->captureRunner().process());
    EXPECT_TRUE(model->captureBusy());
}

TEST_F(CaptureFlowTest, AToolThatCannotStart)
{
    sim.captureTool.startError = QStringLiteral("Das Programm „maim“ ist nicht installiert.");
    startTo(dest());
    EXPECT_EQ(model->captureRunner().status(),
        QStringLiteral("Bildschirmaufnahme konnte nicht gestartet werden: Das Programm „maim“ ist nicht installiert."));
    EXPECT_EQ(model->message(), model->captureRunner().status());
    EXPECT_FALSE(model->captureBusy());
    EXPECT_EQ(model->interactionLocks(), 0);
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    EXPECT_TRUE(entries().isEmpty()) << "no file is touched";
}

TEST_F(CaptureFlowTest, OutcomeTable)
{
    const QByteArray image = "\x89PNG data";
    enum class Dest { none, oldFile, fullFolder };
    struct Case {
        const char* name;
        int exit;
        QByteArray standardError;
        std::optional<QByteArray> written;
        Dest dest;
        QString status;
        bool temporaryLeft;
        bool placed;
    } cases[] = {
        {"success", 0, "", image, Dest::none, QStringLiteral("Screenshot gespeichert und zur Ablage hinzugefügt."),
            false, true},
        {"success with chatter", 0, "note\n", image, Dest::none,
            QStringLiteral("Screenshot gespeichert und zur Ablage hinzugefügt."), false, true},
        {"replaces an existing file", 0, "", image, Dest::oldFile,
            QStringLiteral("Screenshot gespeichert und zur Ablage hinzugefügt."), false, true},
        {"cancelled, no file", 1, "", std::nullopt, Dest::none, capture::kNoFile, false, false},
        {"empty file, exit 0", 0, "", QByteArray(), Dest::none, capture::kNoFile, false, false},
        {"file but exit 1", 1, "", image, Dest::oldFile, capture::kNoFile, false, false},
        {"error text", 2, "  kaputt\n", std::nullopt, Dest::none, QStringLiteral("Keine Aufnahme erstellt. kaputt"),
            false, false},
        {"error text not UTF-8", 2, "\xc3\x28", image, Dest::none, capture::kNoFile, false, false},
        {"the move fails", 0, "", image, Dest::fullFolder, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir place;
        const QString destination = place.filePath(QStringLiteral("Bild eins.png"));
        if (c.dest == Dest::oldFile) {
            QFile old(destination);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        } else if (c.dest == Dest::fullFolder) {
            ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/inside")));
        }
        visibility.clear();
        const qsizetype notices = model->notices().size();
        startTo(destination);
        ASSERT_EQ(sim.captureTool.running(), 1u);
        const QString temporary = sim.captureTool.launches.back().last();
        sim.captureTool.end(0, c.exit, c.standardError, c.written);
        EXPECT_TRUE(model->captureBusy()) << "the result is placed on the main queue";
        sim.scheduler.runDue();

        const QString status = c.status.isNull() ? capture::kSaveFailed + temporary : c.status;
        EXPECT_EQ(model->captureRunner().status(), status);
        EXPECT_EQ(model->message(), status);
        EXPECT_EQ(statusAtVisibility, status);
        EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
        EXPECT_FALSE(model->captureBusy());
        EXPECT_EQ(model->interactionLocks(), 0);
        EXPECT_FALSE(model->captureRunner().process());
        EXPECT_EQ(QFileInfo::exists(temporary), c.temporaryLeft);
        const QUrl url = QUrl::fromLocalFile(destination);
        EXPECT_EQ(model->shelf().files().contains(url), c.placed);
        if (c.placed) {
            QFile placed(destination);
            ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
            EXPECT_EQ(placed.readAll(), image);
            ASSERT_EQ(model->notices().size(), notices + 1);
            EXPECT_EQ(model->notices().first().title, status);
            EXPECT_EQ(model->notices().first().detail, QStringLiteral("Bild eins.png"));
        } else {
            EXPECT_EQ(model->notices().size(), notices);
            if (c.dest == Dest::oldFile) {
                QFile kept(destination);
                ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
                EXPECT_EQ(kept.readAll(), QByteArray("old")) << "a failed capture leaves the old file";
            }
        }
        model->shelf().setFiles({});
    }
}

TEST_F(CaptureFlowTest, TheStatusOutlivesTheFooterAndAVideoIsAnnouncedByItsName)
{
    startTo(dest(QStringLiteral("film.mov")), CaptureKind::video);
    EXPECT_EQ(sim.captureTool.launches[0].mid(0, 4),
        (QStringList{QStringLiteral("-i"), QStringLiteral("-U"), QStringLiteral("-J"), QStringLiteral("video")}));
    sim.captureTool.end(0, 0, "", QByteArray("moov"));
    sim.scheduler.runDue();
    const QString done = QStringLiteral("Bildschirmaufnahme gespeichert und zur Ablage hinzugefügt.");
    EXPECT_EQ(model->message(), done);
    sim.scheduler.advance(6.0);
    EXPECT_TRUE(model->message().isEmpty());
    EXPECT_EQ(model->captureRunner().status(), done);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("film.mov")});
}

TEST_F(CaptureFlowTest, AModelGoneBeforeTheToolEndsLeavesTheToolsEndUnheard)
{
    startTo(dest());
    model.reset();
    sim.captureTool.end(0, 0, "", QByteArray("x"));
    sim.scheduler.runDue();
    EXPECT_TRUE(visibility.size() == 1) << "nothing ran on a model that is gone";
}

} // namespace

namespace {

TEST(X11CaptureToolTest, AMissingProgramIsNamedAndNothingStarts)
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    struct Case {
        CaptureKind kind;
        QString error;
    } cases[] = {
        {CaptureKind::screenshot, QStringLiteral("Das Programm „maim“ ist nicht installiert.")},
        {CaptureKind::video, QStringLiteral("Das Programm „slop“ ist nicht installiert.")},
    };
    X11CaptureTool tool;
    for (const Case& c : cases) {
        QString error;
        bool ended = false;
        const auto run = tool.launch(
            capture::arguments(c.kind, QUrl::fromLocalFile(empty.filePath(QStringLiteral("x")))),
            [&](int, const QByteArray&) { ended = true; }, &error);
        EXPECT_EQ(run, nullptr);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(ended);
    }
    qputenv("PATH", path);
}

TEST(CameraTypeTest, ACameraOnAFixedOrNonUsbPortIsBuiltIn)
{
    QTemporaryDir sys;
    const QString root = sys.path();
    struct Case {
        const char* name;
        QString device; // the kernel device under root
        const char* removable; // the USB device's word, or none
        bool builtIn;
    } cases[] = {
        {"fixed USB port", QStringLiteral("/devices/pci0000:00/usb1/1-5/1-5:1.0"), "fixed", true},
        {"removable USB port", QStringLiteral("/devices/pci0000:00/usb1/1-1/1-1:1.0"), "removable", false},
        {"USB port of unknown kind", QStringLiteral("/devices/pci0000:00/usb2/2-1/2-1:1.0"), "unknown", false},
        {"USB without word", QStringLiteral("/devices/pci0000:00/usb3/3-1/3-1:1.0"), nullptr, false},
        {"platform camera", QStringLiteral("/devices/platform/camera0"), nullptr, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(root + c.device));
        if (c.removable) {
            QFile word(QFileInfo(root + c.device).absolutePath() + QStringLiteral("/removable"));
            ASSERT_TRUE(word.open(QIODevice::WriteOnly));
            word.write(QByteArray(c.removable) + '\n');
        }
        const QString node = root + QStringLiteral("/class/video4linux/video%1").arg(n++);
        ASSERT_TRUE(QDir().mkpath(node));
        ASSERT_TRUE(QFile::link(root + c.device, node + QStringLiteral("/device")));
        EXPECT_EQ(builtInCamera(node + QStringLiteral("/device")), c.builtIn);
    }
    EXPECT_FALSE(builtInCamera(root + QStringLiteral("/class/video4linux/video99/device"))) << "no such device";
}

} // namespace
