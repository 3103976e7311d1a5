// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's rounded corners while KWin's compositing comes and goes: a panel started before the
// compositor turns translucent once it runs, and one whose compositing is suspended (as with
// Alt+Shift+F12 or a full-screen game) is cut by its mask again instead of showing black corners.
#include "app/NotchPanel.h"
#include "core/Model.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "wm/WindowManager.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QWidget>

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

TEST(NotchPanelCompositor, FollowsKWinsCompositingOffAndOn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QProcess::execute(QStringLiteral("dbus-update-activation-environment"),
        {QStringLiteral("DISPLAY"), QStringLiteral("XAUTHORITY")});
    // A coloured desktop behind the panel, so its corners show against something.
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
    // Just inside the bottom-left corner, outside its rounding; and well inside the panel.
    const QPoint corner(651, 464);
    const QPoint inside(960, 200);
    const auto looksRight = [&] { return near(pixelAt(corner), kDesktop) && !near(pixelAt(inside), kDesktop); };

    // Started on a bare server: opaque and masked.
    EXPECT_FALSE(notch.composited());
    EXPECT_FALSE(notch.mask().isEmpty());
    EXPECT_TRUE(waitUntil(looksRight)) << "bare server: " << pixelAt(corner).name().toStdString();

    WindowManager kwin({QStringLiteral("kwin_x11"), QStringLiteral("--replace")});
    ASSERT_TRUE(kwin.started()) << kwin.log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return notch.composited(); })) << "the compositor that came later went unnoticed";
    EXPECT_TRUE(notch.mask().isEmpty()) << "composited, the shape is drawn, not cut";
    notch.raise();
    EXPECT_TRUE(waitUntil(looksRight)) << "composited: " << pixelAt(corner).name().toStdString();

    ASSERT_TRUE(compositing("suspend"));
    // KWin gives up the compositor's selection on a timer that its idle event loop runs only when
    // woken: each wait asks it over the bus whether it composites.
    ASSERT_TRUE(waitUntil([&] { return !kwinCompositing() && !notch.composited(); }))
        << "suspended compositing went unnoticed";
    EXPECT_FALSE(notch.mask().isEmpty());
    EXPECT_TRUE(waitUntil(looksRight)) << "suspended: the corner shows " << pixelAt(corner).name().toStdString();

    ASSERT_TRUE(compositing("resume"));
    ASSERT_TRUE(waitUntil([&] { return kwinCompositing() && notch.composited(); }))
        << "resumed compositing went unnoticed";
    EXPECT_TRUE(notch.mask().isEmpty());
    EXPECT_TRUE(waitUntil(looksRight)) << "resumed: " << pixelAt(corner).name().toStdString();
}

} // namespace
} // namespace kestrum
