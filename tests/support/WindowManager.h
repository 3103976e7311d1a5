// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/Xcb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstring>
#include <functional>

namespace kestrum::test {

// Pumps Qt until the condition holds.
inline bool waitUntil(const std::function<bool()>& condition, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(10);
    }
    return true;
}

// A real window manager on the test's display, with a home of its own: started, waited for until
// it names its check window on the root and manages a window (by then it has grabbed its keys and
// runs its event loop), and ended again.
class WindowManager {
public:
    // `settings`: lines of the GSettings keyfile its home starts with (GNOME's settings).
    WindowManager(const QStringList& command, const QByteArray& settings = {})
    {
        const QString home = m_home.path();
        // Without its settings a manager takes its defaults (Mutter its overlay key): a home that
        // cannot be made (a full disk) is no start.
        QFile keyfile(home + QStringLiteral("/.config/glib-2.0/settings/keyfile"));
        if (!m_home.isValid() || !QDir().mkpath(home + QStringLiteral("/.config/glib-2.0/settings"))
            || !QDir().mkpath(home + QStringLiteral("/run"))
            || !QFile::setPermissions(
                home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            || !keyfile.open(QIODevice::WriteOnly) || keyfile.write(settings) != settings.size() || !keyfile.flush()) {
            m_problem = "its home could not be made: " + keyfile.errorString().toUtf8();
            return;
        }
        keyfile.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(home + QStringLiteral("/wm.log"));
        const xcb_window_t before = checkWindow();
        m_process.start(command.constFirst(), command.mid(1));
        m_started = m_process.waitForStarted(10000) && waitUntil([&] {
            return m_process.state() == QProcess::Running && checkWindow() != before
                && checkWindow() != XCB_WINDOW_NONE;
        }) && managesAWindow();
    }
    ~WindowManager()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool started() const { return m_started; }
    QString home() const { return m_home.path(); }
    QByteArray log() const
    {
        if (!m_problem.isEmpty())
            return m_problem;
        QFile f(m_home.filePath(QStringLiteral("wm.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().right(600) : QByteArray();
    }

    // The live window the manager names in _NET_SUPPORTING_WM_CHECK; none without a manager.
    static xcb_window_t checkWindow()
    {
        xcb_connection_t* c = qtXcbConnection();
        if (!c)
            return XCB_WINDOW_NONE;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const QByteArray value = windowProperty(c, root, internAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
        if (value.size() < 4)
            return XCB_WINDOW_NONE;
        xcb_window_t window = XCB_WINDOW_NONE;
        std::memcpy(&window, value.constData(), sizeof window);
        XcbReply<xcb_get_window_attributes_reply_t> alive(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return alive ? window : xcb_window_t(XCB_WINDOW_NONE);
    }

private:
    // Maps a window and waits until the manager has taken it in (ICCCM's WM_STATE on it): the
    // check window comes early in a manager's start, its key grabs later. A manager may drop the
    // requests that came while it started (Openbox does): the map is asked for again until then.
    bool managesAWindow()
    {
        xcb_connection_t* c = qtXcbConnection();
        if (!c)
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t state = internAtom(c, "WM_STATE");
        QDeadlineTimer again;
        const bool managed = waitUntil([&] {
            if (!windowProperty(c, window, state, state, 2).isEmpty())
                return true;
            if (again.hasExpired()) {
                xcb_map_window(c, window);
                xcb_flush(c);
                again.setRemainingTime(250);
            }
            return false;
        });
        if (!managed)
            m_problem = "it did not take in a window that was mapped";
        xcb_destroy_window(c, window);
        xcb_flush(c);
        return managed;
    }

    QByteArray m_problem;
    QTemporaryDir m_home;
    QProcess m_process;
    bool m_started = false;
};

} // namespace kestrum::test
