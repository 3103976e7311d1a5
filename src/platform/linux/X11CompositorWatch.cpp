// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11CompositorWatch.h"

#include "platform/Log.h"
#include "platform/linux/Xcb.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>

#include <xcb/xfixes.h>

namespace kestrum {

X11CompositorWatch::X11CompositorWatch(QObject* parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &X11CompositorWatch::settled);
    if (!qtXcbConnection())
        return;
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        qCWarning(lcPlatform, "no X connection to follow the compositor");
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    m_selection = internAtom(c, name.constData());
    const XcbReply<xcb_xfixes_query_version_reply_t> version(xfixes && xfixes->present
            ? xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr)
            : nullptr);
    if (!version || m_selection == XCB_ATOM_NONE) {
        xcb_disconnect(c);
        qCWarning(lcPlatform, "no XFixes: whether a compositor runs is read once");
        m_composited = m_owned = compositorRunning();
        return;
    }
    m_connection = c;
    m_xfixesEvent = xfixes->first_event;
    // Watch first, then ask: a change in between comes as an event.
    xcb_xfixes_select_selection_input(c, root, m_selection,
        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    m_composited = m_owned = owner && owner->owner != XCB_WINDOW_NONE;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11CompositorWatch::readEvents);
    // Events that came with the replies wait in xcb's queue, where the notifier never sees them.
    QMetaObject::invokeMethod(this, &X11CompositorWatch::readEvents, Qt::QueuedConnection);
}

X11CompositorWatch* X11CompositorWatch::shared()
{
    static QPointer<X11CompositorWatch> watch;
    if (!watch)
        watch = new X11CompositorWatch(QCoreApplication::instance());
    return watch;
}

X11CompositorWatch::~X11CompositorWatch()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11CompositorWatch::readEvents()
{
    if (!m_connection)
        return;
    bool owned = m_owned;
    while (xcb_generic_event_t* next = xcb_poll_for_event(m_connection)) {
        const XcbReply<xcb_generic_event_t> event(next);
        if ((event->response_type & 0x7f) != m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
            continue;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event.get());
        if (notify->selection != m_selection)
            continue;
        // A destroyed owner window or a closed owner leaves the selection without an owner.
        owned = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_WINDOW_NONE;
    }
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
    if (owned == m_owned)
        return;
    // Each change starts the moment anew: only a state that stood for it is reported.
    m_owned = owned;
    m_settle.start(m_settleTime);
}

void X11CompositorWatch::settled()
{
    if (m_owned == m_composited)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A change soon after the last one: the next must stand twice as long.
    if (now - m_lastReport < kMaxSettle) {
        if (m_settleTime < kMaxSettle && m_settleTime * 2 >= kMaxSettle)
            qCInfo(lcPlatform, "the compositor keeps coming and going; it is followed every %lld s at most",
                qint64(std::chrono::duration_cast<std::chrono::seconds>(kMaxSettle).count()));
        m_settleTime = std::min(m_settleTime * 2, kMaxSettle);
    } else {
        m_settleTime = kSettle;
    }
    m_lastReport = now;
    m_composited = m_owned;
    qCInfo(lcPlatform, m_composited ? "a compositor runs" : "no compositor runs");
    Q_EMIT compositedChanged(m_composited);
}

} // namespace kestrum
