// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11Workspace.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <unistd.h>

using namespace kestrum;

namespace {

// A second X client that plays the window manager: it owns a window with a class and a pid and
// names it in _NET_ACTIVE_WINDOW.
class FakeDesktop {
public:
    FakeDesktop()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~FakeDesktop()
    {
        xcb_destroy_window(m_c, m_window);
        setActive(XCB_WINDOW_NONE);
        xcb_disconnect(m_c);
    }
    void describe(const QByteArray& wmClass, std::optional<uint32_t> pid)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
            uint32_t(wmClass.size()), wmClass.constData());
        if (pid)
            xcb_change_property(
                m_c, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &*pid);
        xcb_flush(m_c);
    }
    void activate() { setActive(m_window); }
    // As on a bare X server: no window manager names an active window, a client takes the keyboard.
    void focusWithoutAWindowManager()
    {
        xcb_delete_property(m_c, m_root, atom("_NET_ACTIVE_WINDOW"));
        xcb_map_window(m_c, m_window);
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    void setActive(xcb_window_t window)
    {
        xcb_change_property(
            m_c, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &window);
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); // round trip
    }

private:
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr), &free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    xcb_connection_t* m_c;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
};

TEST(X11Workspace, FrontmostApplicationFromTheActiveWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    struct Case {
        const char* name;
        QByteArray wmClass;
        std::optional<uint32_t> pid;
        std::optional<RunningApplication> expected;
    };
    const Case cases[] = {
        {"class and pid", QByteArray("gedit\0Gedit\0", 12), 4321u,
            RunningApplication{4321, QStringLiteral("Gedit"), QStringLiteral("gedit")}},
        {"class without pid", QByteArray("xterm\0XTerm\0", 12), std::nullopt,
            RunningApplication{0, QStringLiteral("XTerm"), QStringLiteral("xterm")}},
    };
    for (const Case& c : cases) {
        FakeDesktop desktop;
        desktop.describe(c.wmClass, c.pid);
        desktop.activate();
        X11Workspace workspace;
        EXPECT_EQ(workspace.frontmostApplication(), c.expected) << c.name;
    }
}

TEST(X11Workspace, WithoutAWindowManagerTheFocusedWindowIsInFront)
{
    FakeDesktop desktop;
    desktop.describe(QByteArray("menu\0Menu\0", 10), 777u);
    desktop.focusWithoutAWindowManager();
    X11Workspace workspace;
    EXPECT_EQ(
        workspace.frontmostApplication(), (RunningApplication{777, QStringLiteral("Menu"), QStringLiteral("menu")}));
}

TEST(X11Workspace, NoActiveWindowGivesNothing)
{
    FakeDesktop desktop;
    desktop.setActive(XCB_WINDOW_NONE);
    X11Workspace workspace;
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
    EXPECT_EQ(workspace.ownPid(), qint64(::getpid()));
}

TEST(X11Workspace, ReduceMotionIsOffWithoutADesktopPortal)
{
    X11Workspace workspace;
    EXPECT_FALSE(workspace.reduceMotion());
}

} // namespace
