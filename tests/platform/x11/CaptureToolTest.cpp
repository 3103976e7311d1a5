// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureKind.h"
#include "capture/CaptureRunner.h"
#include "core/Shelf.h"
#include "model/Model.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/X11CaptureTool.h"
#include "platform/sim/SimPlatform.h"
#include "support/TestSupport.h"
#include "support/X11Selection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrum;

namespace {

void xdotool(const QStringList& args)
{
    ASSERT_TRUE(test::xdotool(args)) << args.join(QLatin1Char(' ')).toStdString();
}

void drag(QPoint from, QPoint to)
{
    ASSERT_TRUE(test::dragSelection(from, to));
}

using test::pointerTaken;

// The stop control as a test holds it.
struct StopItem final : StatusItem { };

class CaptureToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        tool.setStopControl([this](std::function<void()> stop) {
            stopControl = std::move(stop);
            return std::make_unique<StopItem>();
        });
        model = std::make_unique<Model>(sim.platform().with<Scheduler>(scheduler).with<ScreenCaptureTool>(tool),
            sim.defaults.suite(QStringLiteral("Kestrum.CaptureTool")), false,
            std::make_shared<SimPasteboard>(QStringLiteral("capture")), QString());
    }
    void TearDown() override { xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }

    // Asks for a capture into the folder and waits until the tool's selection has the pointer.
    void begin(CaptureKind kind, const QString& name)
    {
        destination = folder.filePath(name);
        model->capture(kind);
        ASSERT_EQ(sim.fileDialogs.openSaves(), 1u);
        sim.fileDialogs.answerSave(0, QUrl::fromLocalFile(destination));
        ASSERT_TRUE(QTest::qWaitFor([this] { return model->captureRunner().process() != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(pointerTaken, 10000)) << "the selection never took the pointer";
    }
    bool ended()
    {
        return QTest::qWaitFor([this] { return !model->captureBusy(); }, 20000);
    }
    QStringList entries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    SimPlatform sim;
    QtScheduler scheduler;
    X11CaptureTool tool;
    std::function<void()> stopControl;
    std::unique_ptr<Model> model;
    QTemporaryDir folder;
    QString destination;
};

TEST_F(CaptureToolTest, ADraggedSelectionBecomesAPngOfItsSizeAtTheChosenPath)
{
    begin(CaptureKind::screenshot, QStringLiteral("-Bild mit Leerzeichen.png"));
    drag({100, 100}, {300, 250});
    ASSERT_TRUE(ended());
    EXPECT_EQ(model->captureRunner().status(), QStringLiteral("Screenshot gespeichert und zur Ablage hinzugefügt."));
    const QImage image(destination, "PNG");
    ASSERT_FALSE(image.isNull());
    // The corners dragged between are both inside the picture.
    EXPECT_NEAR(image.width(), 200, 1);
    EXPECT_NEAR(image.height(), 150, 1);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("-Bild mit Leerzeichen.png")});
    EXPECT_TRUE(model->shelf().files().contains(QUrl::fromLocalFile(destination)));
}

TEST_F(CaptureToolTest, ACancelledSelectionLeavesTheFolderAsItWas)
{
    QFile other(folder.filePath(QStringLiteral("schon da.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    const QStringList before = entries();
    begin(CaptureKind::screenshot, QStringLiteral("neu.png"));
    // Escape reaches the selection only once it holds the keyboard too, and the selection looks
    // at the keys between its frames: the key stays down until it has ended.
    ASSERT_TRUE(QTest::qWaitFor(test::keyboardTaken, 10000)) << "the selection never took the keyboard";
    xdotool({QStringLiteral("keydown"), QStringLiteral("Escape")});
    const bool over = ended();
    xdotool({QStringLiteral("keyup"), QStringLiteral("Escape")});
    ASSERT_TRUE(over);
    EXPECT_EQ(model->captureRunner().status(), QStringLiteral("Auswahl abgebrochen oder keine Datei erstellt."));
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(model->shelf().files().isEmpty());
}

TEST_F(CaptureToolTest, ARecordingStoppedFromItsControlIsAMovieOfTheRegion)
{
    begin(CaptureKind::video, QStringLiteral("Film.mov"));
    drag({40, 50}, {240, 170});
    ASSERT_TRUE(QTest::qWaitFor([this] { return tool.recording() && bool(stopControl); }, 10000));
    // Two seconds of pictures, and some of them in the file.
    QElapsedTimer recorded;
    recorded.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (recorded.elapsed() < 2000)
                return false;
            for (const QString& e : entries())
                if (e.startsWith(QStringLiteral(".pelvarine-")) && QFileInfo(folder.filePath(e)).size() > 0)
                    return true;
            return false;
        },
        15000));
    stopControl();
    ASSERT_TRUE(ended());
    EXPECT_EQ(
        model->captureRunner().status(), QStringLiteral("Bildschirmaufnahme gespeichert und zur Ablage hinzugefügt."));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Film.mov")});
    const auto probe = test::runProgram(QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=width,height:format=format_name,duration"),
            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), destination});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    // slop counts both dragged corners in; the recording drops the odd pixel.
    EXPECT_TRUE(probe.out.contains("width=200\n")) << probe.out.toStdString();
    EXPECT_TRUE(probe.out.contains("height=120\n")) << probe.out.toStdString();
    EXPECT_TRUE(probe.out.contains("format_name=mov,")) << probe.out.toStdString();
    EXPECT_FALSE(tool.recording());
}

} // namespace

namespace {

TEST(CaptureToolBoundTest, ASelectionLeftOpenEndsAtItsBoundAsCancelled)
{
    QTemporaryDir folder;
    X11CaptureTool tool(std::chrono::milliseconds(400));
    for (CaptureKind kind : {CaptureKind::screenshot, CaptureKind::video}) {
        std::optional<std::pair<int, QByteArray>> end;
        QString error;
        const QString file = folder.filePath(QStringLiteral("nie.") + capture::extension(kind));
        auto run = tool.launch(
            capture::arguments(kind, QUrl::fromLocalFile(file)),
            [&](int status, const QByteArray& err) { end.emplace(status, err); }, &error);
        ASSERT_NE(run, nullptr) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 20000)) << "nobody selected; it must end";
        EXPECT_NE(end->first, 0);
        EXPECT_EQ(capture::failureText(capture::errorText(end->second)), capture::kNoFile);
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(QTest::qWaitFor([] { return !test::pointerTaken(); }, 5000)) << "the pointer is free again";
    }
}

} // namespace
