#include "platform/linux/X11Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>
#include <unistd.h>

namespace kestrum {

namespace {

xcb_connection_t* connection()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 1, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t longs)
{
    if (name == XCB_ATOM_NONE)
        return {};
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, longs);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr), &free);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

} // namespace

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    // Our own windows have the keyboard: this process is in front, whatever the window manager says.
    if (QGuiApplication::focusWindow())
        return RunningApplication{ownPid(), QGuiApplication::applicationDisplayName(), QStringLiteral("kestrum")};
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    const QByteArray active = property(c, screen->root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    if (active.size() < 4)
        return std::nullopt;
    xcb_window_t window = 0;
    memcpy(&window, active.constData(), sizeof window);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    RunningApplication app;
    const QByteArray pid = property(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    if (pid.size() >= 4) {
        uint32_t value = 0;
        memcpy(&value, pid.constData(), sizeof value);
        app.pid = value;
    }
    // WM_CLASS is "instance\0Class\0".
    const QList<QByteArray> wmClass = property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64).split('\0');
    if (!wmClass.isEmpty())
        app.id = QString::fromLocal8Bit(wmClass.value(0));
    app.name = QString::fromLocal8Bit(wmClass.value(1));
    if (app.name.isEmpty() && app.pid > 0) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(app.pid));
        if (comm.open(QIODevice::ReadOnly))
            app.name = QString::fromLocal8Bit(comm.readAll().trimmed());
    }
    if (app.pid == 0 && app.name.isEmpty())
        return std::nullopt;
    return app;
}

qint64 X11Workspace::ownPid() const
{
    return qint64(::getpid());
}

bool X11Workspace::reduceMotion()
{
    if (m_reduceMotion)
        return *m_reduceMotion;
    m_reduceMotion = false;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto read = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
        QStringLiteral("Read"));
    read << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    read.setAutoStartService(false);
    const QDBusMessage reply = bus.call(read, QDBus::Block, 300);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        // The value comes wrapped in one or two variants, depending on the portal's version.
        QVariant v = reply.arguments().constFirst();
        while (v.canConvert<QDBusVariant>() && v.metaType() == QMetaType::fromType<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        if (v.metaType().id() == QMetaType::Bool)
            m_reduceMotion = !v.toBool();
    }
    return *m_reduceMotion;
}

} // namespace kestrum
