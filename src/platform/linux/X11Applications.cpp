// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11Applications.h"

#include "platform/linux/AtSpiFrontmost.h"
#include "platform/linux/PeerFile.h"
#include "platform/linux/Xcb.h"

#include <QStandardPaths>

#include <cstring>
#include <unistd.h>

namespace kestrum {

namespace {

// A zombie counts as ended: it has no windows and no menus any more.
bool processAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    const QByteArray line = peerfile::read(QStringLiteral("/proc/%1/stat").arg(pid), 4096).value_or(QByteArray());
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
}

std::uint32_t cardinal(xcb_connection_t* c, xcb_window_t window, const char* atom)
{
    const QByteArray data = windowProperty(c, window, internAtom(c, atom, true), XCB_ATOM_CARDINAL, 1);
    std::uint32_t value = 0;
    if (data.size() >= 4)
        memcpy(&value, data.constData(), sizeof value);
    return value;
}

} // namespace

X11Applications::~X11Applications()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_connection_t* X11Applications::connection()
{
    if (!m_tried) {
        m_tried = true;
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            xcb_disconnect(c);
        else
            m_connection = c;
    }
    return m_connection;
}

std::optional<RunningApplication> X11Applications::application(qint64 pid)
{
    if (!processAlive(pid))
        return std::nullopt;
    return RunningApplication{pid, peerfile::processName(pid), QString()};
}

bool X11Applications::isTerminated(const RunningApplication& app)
{
    return !processAlive(app.pid);
}

bool X11Applications::activate(const RunningApplication& app)
{
    QMutexLocker lock(&m_lock);
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // A client X does not see (a native Wayland one) cannot be raised from here; in front already,
    // it needs nothing.
    if (m_accessibilityFront && !activeWindowPid(c)) {
        const std::optional<RunningApplication> front = m_accessibilityFront->current();
        if (front && front->pid == app.pid)
            return true;
    }
    const std::vector<std::uint32_t> roots = rootWindows(c);
    if (roots.empty())
        return false;
    const xcb_window_t root = roots.front();
    const QByteArray list
        = windowProperty(c, root, internAtom(c, "_NET_CLIENT_LIST_STACKING", true), XCB_ATOM_WINDOW, 4096);
    // Topmost last in the stacking list.
    for (qsizetype i = list.size() / 4 - 1; i >= 0; --i) {
        xcb_window_t window = 0;
        memcpy(&window, list.constData() + i * 4, sizeof window);
        if (qint64(cardinal(c, window, "_NET_WM_PID")) != app.pid)
            continue;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = internAtom(c, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // from a pager: the window manager does not second-guess it
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&event));
        xcb_flush(c);
        return true;
    }
    if (!list.isEmpty())
        return false;
    // No window manager keeps a stacking list: raise the application's top-level window and
    // give it the keyboard ourselves.
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        const xcb_window_t window = children[i];
        if (qint64(cardinal(c, window, "_NET_WM_PID")) != app.pid)
            continue;
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return true;
    }
    return false;
}

std::optional<qint64> X11Applications::activeWindowPid(xcb_connection_t* c)
{
    const std::vector<std::uint32_t> roots = rootWindows(c);
    if (roots.empty())
        return std::nullopt;
    const QByteArray active
        = windowProperty(c, roots.front(), internAtom(c, "_NET_ACTIVE_WINDOW", true), XCB_ATOM_WINDOW, 1);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (active.size() >= 4)
        memcpy(&window, active.constData(), sizeof window);
    else
        window = focusedTopLevel(c, roots.front());
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::uint32_t pid = cardinal(c, window, "_NET_WM_PID");
    if (pid == 0)
        return std::nullopt;
    return qint64(pid);
}

std::optional<qint64> X11Applications::frontmostPid()
{
    QMutexLocker lock(&m_lock);
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    if (const std::optional<qint64> pid = activeWindowPid(c))
        return pid;
    if (m_accessibilityFront)
        if (const std::optional<RunningApplication> front = m_accessibilityFront->current())
            return front->pid;
    return std::nullopt;
}

qint64 X11Applications::ownPid() const
{
    return qint64(::getpid());
}

std::optional<QString> X11Applications::localizedName(const RunningApplication& app)
{
    if (app.pid <= 0)
        return std::nullopt;
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    const QString locale = DesktopEntry::messagesLocale();
    QStringList classes;
    for (const QString& name : {app.id, app.name})
        if (!name.isEmpty())
            classes.append(name);
    const auto id
        = appidentity::resolve(app.pid, QStringLiteral("/proc"), m_installed.programs(folders, locale), {}, classes);
    return id ? installed::name(folders, *id, locale) : std::nullopt;
}

} // namespace kestrum
