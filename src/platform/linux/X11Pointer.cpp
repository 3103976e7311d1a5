// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11Pointer.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/linux/ScreenSpace.h"
#include "platform/linux/Xcb.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/qpa/qplatformscreen.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace kestrum {

namespace {

// Root coordinates are native pixels; Qt's global space is device-independent, per screen.
QPointF nativeToQt(const QPoint& native)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || !primary->handle())
        return QPointF(native);
    const QPlatformScreen* screen = primary->handle()->screenForPosition(native);
    return QHighDpi::fromNativePixels(QPointF(native), screen->screen());
}

bool selectRawEvents(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present)
        return false;
    const XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return false;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{};
    // Every device, slaves included: servers before XI 2.1 send raw events for slaves only.
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
        | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    const XcbReply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head)));
    return !error;
}

MouseButtons fromQt(Qt::MouseButtons buttons)
{
    MouseButtons out;
    out.setFlag(MouseButton::left, buttons.testFlag(Qt::LeftButton));
    out.setFlag(MouseButton::right, buttons.testFlag(Qt::RightButton));
    out.setFlag(MouseButton::middle, buttons.testFlag(Qt::MiddleButton));
    return out;
}

} // namespace

X11Pointer::X11Pointer(const Clock& clock, const QByteArray& displayName, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
    xcb_connection_t* c = connectDisplay(displayName, &m_root);
    if (!c) {
        qCWarning(lcPlatform, "no X connection for the pointer; falling back to Qt's cursor position");
        return;
    }
    m_connection = c;
    m_rootless = xwaylandServer();

    m_watching = selectRawEvents(c, m_root);
    if (!m_watching)
        qCWarning(lcPlatform, "XInput2 raw events unavailable; the pointer is read on every poll");
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Pointer::readEvents);
}

X11Pointer::~X11Pointer()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11Pointer::readEvents()
{
    if (!m_connection)
        return;
    // Raw events mean the pointer moved or a button changed; crossings come from the watched
    // windows of ours.
    bool any = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        note(event->response_type);
        std::free(event);
        any = true;
    }
    if (any)
        invalidate();
    if (xcb_connection_has_error(m_connection)) {
        // The server went away: stop listening, keep the last values.
        m_notifier->setEnabled(false);
        m_watching = false;
    }
}

void X11Pointer::note(std::uint8_t responseType)
{
    if (!m_rootless)
        return;
    // Under XWayland the pointer leaving one of our windows may have gone where X cannot follow
    // (a Wayland surface), and a window of ours mapped later at the point X last saw has X say
    // it is inside without it having come back. Only motion or a button, which X sees over its
    // own windows alone, says where it is.
    const std::uint8_t type = responseType & 0x7f;
    if (type == XCB_LEAVE_NOTIFY)
        m_located = false;
    else if (type == XCB_GE_GENERIC)
        m_located = true;
}

void X11Pointer::refresh()
{
    readEvents();
    const double now = m_clock.uptime();
    if (m_watching && !m_stale && now - m_lastQuery < kMaxCacheAge)
        return;
    if (xcb_connection_has_error(m_connection))
        return;
    m_stale = false;
    m_lastQuery = now;
    ++m_queries;
    const XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (reply) {
        m_native = QPoint(reply->root_x, reply->root_y);
        m_mask = reply->mask;
        // XWayland moves the pointer to its root when the compositor says it left for a
        // surface of another client, and leaves the point where it was.
        if (m_rootless && reply->child == XCB_WINDOW_NONE)
            m_located = false;
    }
    // Events read while waiting for the reply sit in xcb's queue, where the socket notifier never
    // sees them. They may be older than the reply; counting them only costs one more query. They
    // are reported after this call, so a poller that stops on the answer looks once more.
    bool queued = false;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection)) {
        note(event->response_type);
        std::free(event);
        queued = true;
    }
    if (queued) {
        m_stale = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_onActivity)
                    m_onActivity();
            },
            Qt::QueuedConnection);
    }
}

QPointF X11Pointer::location()
{
    if (!m_connection)
        return ScreenSpace::current().toYUp(QPointF(QCursor::pos()));
    refresh();
    return ScreenSpace::current().toYUp(nativeToQt(m_native));
}

void X11Pointer::watchCrossings(std::uint32_t window)
{
    if (!m_connection || !m_rootless)
        return;
    const std::uint32_t mask = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

bool X11Pointer::located()
{
    if (!m_connection)
        return true;
    refresh();
    return m_located;
}

MouseButtons X11Pointer::pressedButtons()
{
    if (!m_connection)
        return fromQt(QGuiApplication::mouseButtons());
    refresh();
    MouseButtons out;
    out.setFlag(MouseButton::left, (m_mask & XCB_BUTTON_MASK_1) != 0);
    out.setFlag(MouseButton::middle, (m_mask & XCB_BUTTON_MASK_2) != 0);
    out.setFlag(MouseButton::right, (m_mask & XCB_BUTTON_MASK_3) != 0);
    return out;
}

} // namespace kestrum
