// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CameraMirror.h"
#include "capture/CaptureKind.h"
#include "capture/CaptureRunner.h"
#include "capture/ui/CameraMirrorPane.h"
#include "capture/ui/CapturePane.h"
#include "capture/ui/MirrorPreview.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"
#include "ui/kit/TextButton.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// Left half red, right half blue: any mirroring shows.
QImage asymmetricFrame()
{
    QImage image(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < image.width() / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

// The colour a quarter in from each side, halfway down.
std::pair<QColor, QColor> sides(QWidget& widget)
{
    const QImage shot = widget.grab().toImage();
    const int y = shot.height() / 2;
    return {shot.pixelColor(shot.width() / 4, y), shot.pixelColor(shot.width() * 3 / 4, y)};
}

TEST(MirrorPreviewTest, TheFrameIsMirroredExactlyOnce)
{
    MirrorPreview preview;
    preview.resize(200, 100);
    auto [left, right] = sides(preview);
    EXPECT_EQ(left, QColor(Qt::black)) << "black without a picture";
    EXPECT_GE(preview.minimumHeight(), 95);

    QImage frame = asymmetricFrame();
    // A frame that says it is mirrored already is drawn the same way.
    frame.setText(QStringLiteral("mirrored"), QStringLiteral("1"));
    preview.setFrame(frame);
    std::tie(left, right) = sides(preview);
    EXPECT_EQ(left, QColor(0, 0, 255));
    EXPECT_EQ(right, QColor(255, 0, 0));
}

class CapturePaneTest : public ::testing::Test, public ModelFixture {
protected:
    void SetUp() override
    {
        model = make();
        model->close = [this] { ++closes; };
    }
    std::unique_ptr<Model> model;
    int closes = 0;
};

TEST_F(CapturePaneTest, BusyDisablesOnlyTheCaptureRow)
{
    CapturePane pane(*model);
    pane.resize(520, 420);
    pane.show();
    EXPECT_FALSE(pane.showMirror());
    EXPECT_TRUE(pane.captureRow()->isEnabled());
    EXPECT_TRUE(pane.statusLabel()->isHidden()) << "no line for an empty status";

    model->captureRunner().setBusy(true);
    EXPECT_FALSE(pane.button(CaptureKind::screenshot)->isEnabled());
    EXPECT_FALSE(pane.button(CaptureKind::video)->isEnabled());
    EXPECT_TRUE(pane.permissionButton()->isEnabled());

    model->captureRunner().setStatus(
        QStringLiteral("Speichern fehlgeschlagen. Aufnahme bleibt unter /tmp/.pelvarine-X.png"));
    EXPECT_FALSE(pane.statusLabel()->isHidden());
    EXPECT_EQ(pane.statusLabel()->text(), model->captureRunner().status());
    EXPECT_TRUE(pane.statusLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    model->captureRunner().setBusy(false);
    EXPECT_TRUE(pane.captureRow()->isEnabled());
}

TEST_F(CapturePaneTest, ButtonsAskTheModelAndThePermissionButtonCollapsesFirst)
{
    CapturePane pane(*model);
    pane.show();
    QTest::mouseClick(pane.button(CaptureKind::video), Qt::LeftButton);
    ASSERT_EQ(sim.fileDialogs.saveRequests.size(), 1u);
    EXPECT_EQ(sim.fileDialogs.saveRequests[0].title, QStringLiteral("Bildschirmaufnahme speichern"));
    sim.fileDialogs.answerSave(0, std::nullopt);
    QTest::mouseClick(pane.button(CaptureKind::screenshot), Qt::LeftButton);
    ASSERT_EQ(sim.fileDialogs.saveRequests.size(), 2u);
    EXPECT_EQ(sim.fileDialogs.saveRequests[1].title, QStringLiteral("Screenshot speichern"));
    sim.fileDialogs.answerSave(0, std::nullopt);

    QTest::mouseClick(pane.permissionButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(sim.settingsLinks.opened.size(), 1);
    EXPECT_EQ(sim.settingsLinks.opened[0].toString(),
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
}

TEST_F(CapturePaneTest, NoPermissionButtonWhereThisDesktopHasNoCapturePane)
{
    sim.settingsLinks.withoutPane = {QStringLiteral("Privacy_ScreenCapture")};
    CapturePane pane(*model);
    pane.show();
    EXPECT_EQ(pane.permissionButton(), nullptr);
    for (auto* b : pane.findChildren<QAbstractButton*>())
        EXPECT_NE(b->text(), QStringLiteral("Berechtigung für Bildschirmaufnahme öffnen"));
    EXPECT_TRUE(pane.button(CaptureKind::screenshot)->isEnabled());
}

TEST_F(CapturePaneTest, TheMirrorHalfComesAndGoesAndANewPageStartsOnTheScreenHalf)
{
    sim.cameras.cameras
        = {CameraDevice{QStringLiteral("lid"), QStringLiteral("lid"), CameraDevice::Type::builtInWideAngle}};
    auto pane = std::make_unique<CapturePane>(*model);
    pane->show();
    QTest::mouseClick(pane->picker()->segment(1), Qt::LeftButton);
    ASSERT_TRUE(pane->showMirror());
    ASSERT_NE(pane->mirrorPane(), nullptr);
    EXPECT_EQ(pane->captureRow(), nullptr) << "the screen half is gone";
    pane->mirrorPane()->camera().start();
    ASSERT_TRUE(sim.cameras.session->isRunning());
    QPointer<SimCameraSession> session = sim.cameras.session;
    QTest::mouseClick(pane->picker()->segment(0), Qt::LeftButton);
    EXPECT_FALSE(pane->showMirror());
    EXPECT_TRUE(session.isNull() || !session->isRunning()) << "switching back turns the camera off";

    QTest::mouseClick(pane->picker()->segment(1), Qt::LeftButton);
    pane = std::make_unique<CapturePane>(*model);
    EXPECT_FALSE(pane->showMirror());
    EXPECT_EQ(pane->picker()->current(), 0);
}

class MirrorPaneTest : public CapturePaneTest {
protected:
    void SetUp() override
    {
        CapturePaneTest::SetUp();
        sim.cameras.cameras
            = {CameraDevice{QStringLiteral("lid"), QStringLiteral("lid"), CameraDevice::Type::builtInWideAngle}};
    }
    kit::TextButton* button(CameraMirrorPane& pane, const QString& text)
    {
        for (auto* b : pane.findChildren<kit::TextButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

TEST_F(MirrorPaneTest, ThePreviewOfARunningCameraIsMirroredOnce)
{
    CameraMirrorPane pane(*model);
    pane.resize(400, 260);
    pane.show();
    pane.camera().start();
    ASSERT_TRUE(pane.camera().running());
    Q_EMIT sim.cameras.session->frame(asymmetricFrame());
    auto* preview = pane.findChild<MirrorPreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->accessibleName(), QStringLiteral("Horizontal gespiegelte Kamera-Vorschau"));
    const auto [left, right] = sides(*preview);
    EXPECT_EQ(left, QColor(0, 0, 255));
    EXPECT_EQ(right, QColor(255, 0, 0));
}

TEST_F(MirrorPaneTest, TheButtonFollowsTheCameraAndTheSettingsButtonARefusal)
{
    sim.cameras.status = CameraAuthorization::notDetermined;
    CameraMirrorPane pane(*model);
    pane.show();
    kit::TextButton* toggle = button(pane, QStringLiteral("Spiegel starten"));
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), QStringLiteral("Stoppen")) << "while the access request is open";
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), QStringLiteral("Spiegel starten"));
    sim.cameras.answer(true);
    EXPECT_FALSE(pane.camera().running()) << "a grant that came late is not used";

    kit::TextButton* privacy = button(pane, QStringLiteral("Kamerafreigabe öffnen"));
    ASSERT_NE(privacy, nullptr);
    EXPECT_TRUE(privacy->isHidden());
    QTest::mouseClick(toggle, Qt::LeftButton);
    sim.cameras.answer(false);
    EXPECT_FALSE(privacy->isHidden());
    QTest::mouseClick(privacy, Qt::LeftButton);
    ASSERT_EQ(sim.settingsLinks.opened.size(), 1);
    EXPECT_TRUE(sim.settingsLinks.opened[0].toString().endsWith(QStringLiteral("?Privacy_Camera")));
    EXPECT_EQ(closes, 0) << "the panel stays open";
    sim.cameras.status = CameraAuthorization::authorized;
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(privacy->isHidden());
}

TEST_F(MirrorPaneTest, HidingSleepAndASessionSwitchTurnTheCameraOff)
{
    struct Case {
        const char* name;
        std::function<void(CameraMirrorPane&)> trigger;
    } cases[] = {
        {"hidden", [](CameraMirrorPane& p) { p.hide(); }},
        {"sleep", [this](CameraMirrorPane&) { Q_EMIT sim.sessionEvents.willSleep(); }},
        {"session switch", [this](CameraMirrorPane&) { Q_EMIT sim.sessionEvents.sessionResignedActive(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraMirrorPane pane(*model);
        pane.show();
        pane.camera().start();
        ASSERT_TRUE(sim.cameras.session->isRunning());
        c.trigger(pane);
        EXPECT_FALSE(pane.camera().running());
        EXPECT_FALSE(sim.cameras.session->isRunning());
        EXPECT_EQ(pane.camera().status(), mirror::kStopped);
        EXPECT_GE(pane.findChild<MirrorPreview*>()->height(), MirrorPreview::kMinimumHeight) << "in every state";
    }
}

} // namespace
