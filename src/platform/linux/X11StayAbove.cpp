// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11StayAbove.h"

#include "platform/Log.h"
#include "platform/linux/OwnDialogs.h"
#include "platform/linux/Xcb.h"

#include <QSocketNotifier>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

namespace kestrum {

namespace {

constexpr char kClientList[] = "_NET_CLIENT_LIST";
// How far up from one of our dialogs a frame may lie (client, wrapper, frame …).
constexpr int kFrameDepth = 8;
// A manager lists at most this many clients, as far as a look is concerned.
constexpr std::uint32_t kClientListLongs = 65536;

} // namespace

// What one look has learnt so far.
struct X11StayAbove::Look {
    std::uint32_t guarded = 0;
    int outstanding = 0;
    enum class Stage { tree, details, frames } stage = Stage::tree;
    bool treeRead = false;
    std::vector<std::uint32_t> children;
    std::unordered_map<std::uint32_t, StackedWindow> windows;
    // Children of the root that hold one of our dialogs.
    std::set<std::uint32_t> dialogFrames;
    // Direct children of the override-redirect windows that might be a manager's frames.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> frameContents;
    std::vector<std::uint32_t> clients;
};

X11StayAbove::X11StayAbove(const QByteArray& displayName, QObject* parent)
    : X11StayAbove(displayName, Timing{}, parent)
{
}

X11StayAbove::X11StayAbove(const QByteArray& displayName, Timing timing, QObject* parent)
    : QObject(parent)
    , m_timing(timing)
    , m_backoff(timing.backoff)
{
    m_clock.start();
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &X11StayAbove::startLook);
    xcb_connection_t* c = connectDisplay(displayName, &m_root);
    if (!c) {
        qCWarning(lcPlatform) << "no X connection; the panel is not raised again when covered";
        return;
    }
    m_connection = c;
    if (xcb_connection_t* qt = qtXcbConnection()) {
        m_ownBase = xcb_get_setup(qt)->resource_id_base;
        m_ownMask = xcb_get_setup(qt)->resource_id_mask;
    }
    listen(true);
    expect(xcb_intern_atom(c, 0, std::uint16_t(std::strlen(kClientList)), kClientList), [this](void* reply) {
        if (reply)
            m_clientListAtom = static_cast<xcb_intern_atom_reply_t*>(reply)->atom;
    });
    xcb_flush(c);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11StayAbove::pump);
}

X11StayAbove::~X11StayAbove()
{
    delete m_notifier;
    m_pending.clear();
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11StayAbove::listen(bool on)
{
    // Maps, restacks and moves of the root's children. Any number of clients may select this.
    const std::uint32_t mask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_listening = on;
}

void X11StayAbove::guard(std::uint32_t window)
{
    m_window = window;
    lookSoon();
}

bool X11StayAbove::holding() const
{
    return m_backoff.holding(m_clock.elapsed());
}

template <typename Cookie> void X11StayAbove::expect(Cookie cookie, Handler handler)
{
    m_pending.push_back({cookie.sequence, std::move(handler)});
}

void X11StayAbove::pump()
{
    if (!m_connection)
        return;
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    m_pumping = true;
    bool changed = false;
    // Reading a reply may take events off the socket and the other way round; what sits in xcb's
    // queue never wakes the socket notifier again, so go on until neither brought anything.
    for (bool progress = true; progress && m_connection;) {
        progress = std::exchange(m_pumpAgain, false);
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // Errors of requests without replies (a window gone before it was raised) are no news.
            if ((event->response_type & 0x7f) != 0)
                changed = true;
            std::free(event);
            progress = true;
        }
        while (m_connection && !m_pending.empty()) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (!xcb_poll_for_reply(m_connection, m_pending.front().sequence, &reply, &error))
                break;
            std::free(error);
            const Handler handler = std::move(m_pending.front().handler);
            m_pending.pop_front();
            handler(reply);
            std::free(reply);
            progress = true;
        }
        // What the handlers asked next goes out now.
        if (m_connection && progress)
            xcb_flush(m_connection);
        if (m_connection && xcb_connection_has_error(m_connection))
            fail();
    }
    m_pumping = false;
    if (changed && m_connection) {
        // One change is enough to look again, and the look reads the whole stacking: until it
        // starts, a busy client's events would only cost time.
        if (m_listening) {
            listen(false);
            xcb_flush(m_connection);
        }
        lookSoon();
    }
}

void X11StayAbove::fail()
{
    qCWarning(lcPlatform) << "the X connection of the stacking watcher broke; the panel is no longer raised again";
    m_notifier->setEnabled(false);
    m_next.stop();
    m_pending.clear();
    m_look.reset();
    xcb_disconnect(m_connection);
    m_connection = nullptr;
}

void X11StayAbove::lookSoon()
{
    m_dirty = true;
    if (!m_connection || m_look || m_next.isActive())
        return;
    const qint64 now = m_clock.elapsed();
    const qint64 at = std::max(m_lastLookAt + m_timing.lookIntervalMs, m_backoff.heldUntil());
    m_next.start(int(std::clamp<qint64>(at - now, 0, 24 * 3600 * 1000)));
}

void X11StayAbove::startLook()
{
    if (!m_connection || m_look)
        return;
    if (m_backoff.holding(m_clock.elapsed())) {
        lookSoon();
        return;
    }
    m_dirty = false;
    if (m_window == 0)
        return;
    m_lastLookAt = m_clock.elapsed();
    ++m_looks;
    m_look = std::make_unique<Look>();
    m_look->guarded = m_window;
    xcb_connection_t* c = m_connection;
    // Listening again before the tree is read: a change after the reading is heard of.
    if (!m_listening)
        listen(true);
    ++m_look->outstanding;
    expect(xcb_query_tree(c, m_root), [this](void* reply) {
        if (auto* tree = static_cast<xcb_query_tree_reply_t*>(reply)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            m_look->children.assign(children, children + xcb_query_tree_children_length(tree));
            m_look->treeRead = true;
        }
        stepDone();
    });
    // Up from each of our dialogs to the child of the root that holds it: only our own windows'
    // ancestors are asked for, never what other clients' windows hold.
    for (QWindow* dialog : ownDialogs()) {
        if (const auto id = std::uint32_t(dialog->winId()); id != m_window)
            climb(id, 0);
    }
    xcb_flush(c);
    pump();
}

void X11StayAbove::climb(std::uint32_t window, int depth)
{
    ++m_look->outstanding;
    expect(xcb_query_tree(m_connection, window), [this, window, depth](void* reply) {
        if (auto* tree = static_cast<xcb_query_tree_reply_t*>(reply)) {
            if (tree->parent == m_root)
                m_look->dialogFrames.insert(window);
            else if (tree->parent != XCB_WINDOW_NONE && depth < kFrameDepth)
                climb(tree->parent, depth + 1);
        }
        stepDone();
    });
}

void X11StayAbove::stepDone()
{
    if (--m_look->outstanding > 0)
        return;
    switch (m_look->stage) {
    case Look::Stage::tree:
        requestDetails();
        break;
    case Look::Stage::details:
        requestFrameContents();
        break;
    case Look::Stage::frames:
        settle();
        break;
    }
}

void X11StayAbove::requestDetails()
{
    Look& look = *m_look;
    look.stage = Look::Stage::details;
    const auto& children = look.children;
    const auto own = std::find(children.begin(), children.end(), look.guarded);
    if (!look.treeRead || own == children.end()) {
        finish(false);
        return;
    }
    // The guarded window and everything above it.
    const std::vector<std::uint32_t> wanted(own, children.end());
    if (wanted.size() == 1) {
        finish(false);
        return;
    }
    xcb_connection_t* c = m_connection;
    for (const std::uint32_t id : wanted) {
        StackedWindow& w = look.windows[id];
        w.id = id;
        w.ours = look.dialogFrames.count(id) > 0 || (m_ownMask != 0 && (id & ~m_ownMask) == m_ownBase);
        look.outstanding += 2;
        expect(xcb_get_window_attributes(c, id), [this, id](void* reply) {
            if (auto* a = static_cast<xcb_get_window_attributes_reply_t*>(reply)) {
                StackedWindow& known = m_look->windows[id];
                known.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
                known.overrideRedirect = a->override_redirect;
                known.inputOutput = a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
            }
            stepDone();
        });
        expect(xcb_get_geometry(c, id), [this, id](void* reply) {
            StackedWindow& known = m_look->windows[id];
            if (auto* g = static_cast<xcb_get_geometry_reply_t*>(reply))
                known.geometry = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
            else
                known.viewable = false;
            stepDone();
        });
    }
    xcb_flush(c);
}

void X11StayAbove::requestFrameContents()
{
    Look& look = *m_look;
    look.stage = Look::Stage::frames;
    const StackedWindow& guarded = look.windows[look.guarded];
    // Only override-redirect windows over the guarded one could be a manager's frame: their own
    // children, one level, are compared with the manager's list of clients.
    std::vector<std::uint32_t> candidates;
    for (const auto& [id, w] : look.windows) {
        if (id == look.guarded || !w.overrideRedirect || w.ours)
            continue;
        StackedWindow managed = w;
        managed.holdsManagedWindow = true;
        if (covers(managed, guarded.geometry))
            candidates.push_back(id);
    }
    if (candidates.empty() || m_clientListAtom == XCB_ATOM_NONE || !guarded.viewable) {
        settle();
        return;
    }
    xcb_connection_t* c = m_connection;
    ++look.outstanding;
    expect(xcb_get_property(c, 0, m_root, m_clientListAtom, XCB_ATOM_WINDOW, 0, kClientListLongs),
        [this](void* reply) {
            auto* p = static_cast<xcb_get_property_reply_t*>(reply);
            if (p && p->format == 32) {
                const auto* ids = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
                m_look->clients.assign(ids, ids + xcb_get_property_value_length(p) / 4);
            }
            stepDone();
        });
    for (const std::uint32_t id : candidates) {
        ++look.outstanding;
        expect(xcb_query_tree(c, id), [this, id](void* reply) {
            if (auto* tree = static_cast<xcb_query_tree_reply_t*>(reply)) {
                const xcb_window_t* children = xcb_query_tree_children(tree);
                m_look->frameContents[id].assign(children, children + xcb_query_tree_children_length(tree));
            }
            stepDone();
        });
    }
    xcb_flush(c);
}

void X11StayAbove::settle()
{
    Look& look = *m_look;
    if (look.guarded != m_window) {
        // Guarding another window now: its own look follows.
        finish(false);
        return;
    }
    std::sort(look.clients.begin(), look.clients.end());
    for (const auto& [frame, contents] : look.frameContents) {
        look.windows[frame].holdsManagedWindow = std::any_of(contents.begin(), contents.end(),
            [&](std::uint32_t child) { return std::binary_search(look.clients.begin(), look.clients.end(), child); });
    }
    StackSnapshot snapshot;
    snapshot.guarded = look.guarded;
    for (const std::uint32_t id : look.children) {
        const auto known = look.windows.find(id);
        if (known != look.windows.end()) {
            snapshot.windows.push_back(known->second);
        } else {
            // Below the guarded window: nothing of it matters but where it stands.
            StackedWindow below;
            below.id = id;
            snapshot.windows.push_back(below);
        }
    }
    if (!mustRaise(snapshot)) {
        finish(false);
        return;
    }
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, look.guarded, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(m_connection);
    ++m_raises;
    const qint64 now = m_clock.elapsed();
    // In a war its one line says it all.
    if (!m_backoff.atWar(now))
        qCDebug(lcPlatform) << "raised the panel above a window that covered it";
    const RestackBackoff::Hold hold = m_backoff.restacked(now);
    if (hold.startsWar) {
        qCInfo(lcPlatform).nospace() << "another window keeps covering the panel; it is raised again less often, "
                                     << "after " << hold.ms / 1000.0 << " s at first, then up to once a minute";
    }
    finish(true);
}

void X11StayAbove::finish(bool restacked)
{
    m_look.reset();
    if (m_dirty)
        lookSoon();
    Q_EMIT looked(restacked);
}

} // namespace kestrum
