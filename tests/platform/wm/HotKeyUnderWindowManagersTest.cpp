// SPDX-License-Identifier: GPL-3.0-or-later
// The history hot key under real window managers. GNOME's Mutter holds the left Super key alone
// as its overlay key (its "overlay-key" setting names it), icewm both Super keys for its menu:
// Super+V can then never reach us, and the status says so. Where nobody holds it, Super+V works.
#include "core/ShortcutController.h"
#include "platform/linux/X11HotKeys.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>

namespace kestrum {
namespace {

using test::waitUntil;
using test::WindowManager;

constexpr HotKeyId kId{fourCharCode("KRHK"), 1};

struct Case {
    const char* name;
    QStringList command;
    QByteArray settings; // GNOME's settings in the manager's home
    bool superVTaken;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A command line with the manager's own home substituted for "HOME".
QStringList inHome(QStringList command, const QString& home)
{
    for (QString& arg : command)
        arg.replace(QStringLiteral("HOME"), home);
    return command;
}

bool press(const char* keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)}) == 0;
}

// Whether a press of `keys` reaches a registration of `combination` (which must be free).
bool arrives(const HotKeyCombination& combination, const char* keys)
{
    X11HotKeys hotKeys;
    int presses = 0;
    hotKeys.installHandler([&](const HotKeyId&) { ++presses; });
    const auto registration = hotKeys.registerHotKey(combination, kId);
    if (registration.status != HotKeyStatus::registered)
        return false;
    return press(keys) && waitUntil([&] { return presses == 1; }, 5000);
}

class HotKeyUnderWindowManagers : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        // Services the bus starts for a manager (KWin's global shortcuts) find the display.
        QProcess::execute(QStringLiteral("dbus-update-activation-environment"),
            {QStringLiteral("DISPLAY"), QStringLiteral("XAUTHORITY")});
    }
};

TEST_P(HotKeyUnderWindowManagers, SuperVIsTakenExactlyWhereAnotherClientHoldsSuper)
{
    const Case& c = GetParam();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir config;
    QFile i3(config.filePath(QStringLiteral("i3")));
    ASSERT_TRUE(i3.open(QIODevice::WriteOnly));
    // Super as i3's modifier, with bindings of its own but none for V.
    i3.write("set $mod Mod4\nbindsym $mod+Return exec true\nbindsym $mod+Shift+q kill\nbindsym $mod+1 workspace 1\n");
    i3.close();
    WindowManager wm(inHome(c.command, config.path()), c.settings);
    ASSERT_TRUE(wm.started()) << c.name << " did not start: " << wm.log().toStdString();

    // The manager grabs its keys, and grabs them anew as its settings come in, once it runs: wait
    // for the state it settles in, not for a fixed time.
    const HotKeyCombination superV = *hotKeyCombination(HistoryShortcut::controlV);
    const HotKeyStatus expected = c.superVTaken ? HotKeyStatus::taken : HotKeyStatus::registered;
    ASSERT_TRUE(waitUntil([&] {
        X11HotKeys hotKeys;
        return hotKeys.registerHotKey(superV, kId).status == expected;
    })) << "Super+V never became " << (c.superVTaken ? "taken" : "free") << " under " << c.name;
    if (c.superVTaken) {
        X11HotKeys hotKeys;
        QString status;
        ShortcutController controller(hotKeys, [&](const QString& text) { status = text; });
        controller.configureShortcut(HistoryShortcut::controlV);
        EXPECT_EQ(status, QStringLiteral("⌃ V ist bereits belegt. Bitte eine andere Kombination wählen."));
        EXPECT_FALSE(controller.hasHotKey());
        // The other combination the user is pointed to works.
        EXPECT_TRUE(arrives(*hotKeyCombination(HistoryShortcut::optionV), "alt+v")) << "Alt+V under " << c.name;
    } else {
        X11HotKeys hotKeys;
        QString status;
        ShortcutController controller(hotKeys, [&](const QString& text) { status = text; });
        controller.configureShortcut(HistoryShortcut::controlV);
        EXPECT_EQ(status, QStringLiteral("⌃ V ist aktiv. Eintrag wählen, dann mit ⌘ V einfügen.")) << c.name;
        controller.teardown();
        EXPECT_TRUE(arrives(superV, "super+v")) << "Super+V does not arrive under " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, HotKeyUnderWindowManagers,
    ::testing::Values(Case{"MutterOverlayKey",
                          {QStringLiteral("mutter"), QStringLiteral("--x11"), QStringLiteral("--replace"),
                              QStringLiteral("--sm-disable")},
                          {},
                          true},
        Case{"MutterWithoutOverlayKey",
            {QStringLiteral("mutter"), QStringLiteral("--x11"), QStringLiteral("--replace"),
                QStringLiteral("--sm-disable")},
            "[org/gnome/mutter]\noverlay-key=''\n", false},
        Case{"IcewmWin95Keys", {QStringLiteral("icewm")}, {}, true},
        Case{"KWin", {QStringLiteral("kwin_x11"), QStringLiteral("--replace")}, {}, false},
        Case{"Openbox", {QStringLiteral("openbox"), QStringLiteral("--sm-disable")}, {}, false},
        Case{"Xfwm4", {QStringLiteral("xfwm4"), QStringLiteral("--compositor=off")}, {}, false},
        Case{"Fluxbox", {QStringLiteral("fluxbox")}, {}, false},
        Case{"I3", {QStringLiteral("i3"), QStringLiteral("-c"), QStringLiteral("HOME/i3")}, {}, false}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace kestrum
