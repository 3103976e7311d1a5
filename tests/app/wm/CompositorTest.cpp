// SPDX-License-Identifier: GPL-3.0-or-later
// The rounded corners of the panel and of the wing while KWin's compositing comes and goes: a
// window shown before the compositor turns translucent once it runs, and one whose compositing is
// suspended (as with Alt+Shift+F12 or a full-screen game) is cut by its mask again instead of
// showing black corners, whether it was shown before the compositor or while it ran.
#include "app/NotchPanel.h"
#include "app/TrackToastPanel.h"
#include "model/Model.h"
#include "platform/linux/ScreenSpace.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {
namespace {

using test::waitUntil;
using test::WindowManager;

const QColor kDesktop(47, 93, 138);

bool compositing(const char* method)
{
    return QProcess::execute(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.kde.KWin"),
                   QStringLiteral("/Compositor"), QStringLiteral("org.kde.kwin.Compositing.") + QLatin1String(method)})
        == 0;
}

// Whether KWin says it composites.
bool kwinCompositing()
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.kde.KWin"),
            QStringLiteral("/Compositor"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
            QStringLiteral("string:org.kde.kwin.Compositing"), QStringLiteral("string:active")});
    return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
}

QColor pixelAt(const QPoint& at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
        && std::abs(a.blue() - b.blue()) <= 6;
}

// A window with a rounded corner: the pixel just outside its rounding, one well inside the
// window, and what the window says of the compositor.
struct Corner {
    std::string window;
    QPoint outside;
    QPoint inside;
    std::function<bool()> composited;
    std::function<QRegion()> mask;
};

// A wing shown at (x, y) in Qt's space; its rounded corner is the bottom-left one.
std::unique_ptr<TrackToastPanel> showWing(int x, int y, std::vector<Corner>& corners, const std::string& name)
{
    auto wing = std::make_unique<TrackToastPanel>();
    wing->setContent({QImage(), QStringLiteral("Nachtfahrt"), QStringLiteral("Die Beispiele"), 24.0});
    const QRect at(x, y, 230, 24);
    wing->setFrame(ScreenSpace::current().toYUp(QRectF(at)));
    wing->orderFront();
    TrackToastPanel* w = wing.get();
    corners.push_back({name, at.bottomLeft() + QPoint(1, -1), at.topLeft() + QPoint(120, 2),
        [w] { return w->composited(); }, [w] { return w->mask(); }});
    return wing;
}

TEST(Compositor, NotchAndWingFollowKWinsCompositingOffAndOn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QProcess::execute(QStringLiteral("dbus-update-activation-environment"),
        {QStringLiteral("DISPLAY"), QStringLiteral("XAUTHORITY")});
    // A coloured desktop behind the windows, so their corners show against something.
    QWidget desktop(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    QPalette palette;
    palette.setColor(QPalette::Window, kDesktop);
    desktop.setPalette(palette);
    desktop.setAutoFillBackground(true);
    desktop.show();

    test::ModelFixture fixture;
    auto model = fixture.make();
    model->setExpanded(true);
    NotchPanel notch(*model);
    notch.setFrame(QRectF(650, 1080 - 466, 620, 466), false);
    notch.orderFrontRegardless();
    ASSERT_TRUE(waitUntil([&] { return notch.geometry() == QRect(650, 0, 620, 466); }));
    // Just inside the panel's bottom-left corner, outside its rounding; and well inside the panel.
    std::vector<Corner> corners{{"the panel", QPoint(651, 464), QPoint(960, 200), [&] { return notch.composited(); },
        [&] { return notch.mask(); }}};
    const auto wingBefore = showWing(100, 600, corners, "the wing shown before the compositor");

    // Every window has the look its compositor state asks for: composited, the shape is drawn
    // and not cut; else the mask cuts it.
    const QString dir = test::artifactsDir() + QStringLiteral("/wm");
    ASSERT_TRUE(QDir().mkpath(dir));
    const auto expect = [&](bool composited, const char* when) {
        for (const Corner& c : corners) {
            EXPECT_TRUE(waitUntil([&] { return c.composited() == composited; })) << c.window << ", " << when;
            EXPECT_EQ(c.mask().isEmpty(), composited) << c.window << ", " << when;
            EXPECT_TRUE(waitUntil([&] {
                return near(pixelAt(c.outside), kDesktop) && !near(pixelAt(c.inside), kDesktop);
            })) << c.window
                << ", " << when << ": the corner shows " << pixelAt(c.outside).name().toStdString() << ", the inside "
                << pixelAt(c.inside).name().toStdString();
        }
        // The windows' corners for people to look at.
        QGuiApplication::primaryScreen()
            ->grabWindow(0, 80, 400, 1220, 340)
            .save(dir + QStringLiteral("/compositor-")
                + QString::fromLatin1(when).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png"));
    };
    expect(false, "bare server");

    WindowManager kwin({QStringLiteral("kwin_x11"), QStringLiteral("--replace")});
    ASSERT_TRUE(kwin.started()) << kwin.log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return notch.composited(); })) << "the compositor that came later went unnoticed";
    const auto wingDuring = showWing(100, 700, corners, "the wing shown while KWin composites");
    notch.raise();
    wingBefore->raise();
    expect(true, "composited");

    ASSERT_TRUE(compositing("suspend"));
    // KWin gives up the compositor's selection on a timer that its idle event loop runs only when
    // woken: each wait asks it over the bus whether it composites.
    ASSERT_TRUE(waitUntil([&] { return !kwinCompositing() && !notch.composited(); }))
        << "suspended compositing went unnoticed";
    expect(false, "suspended");

    ASSERT_TRUE(compositing("resume"));
    ASSERT_TRUE(waitUntil([&] { return kwinCompositing() && notch.composited(); }))
        << "resumed compositing went unnoticed";
    expect(true, "resumed");
}

} // namespace
} // namespace kestrum
