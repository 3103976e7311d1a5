// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11ClipboardWatcher.h"

#include "platform/Pasteboard.h"
#include "platform/linux/Xcb.h"

#include <QSet>

#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kestrum {

namespace {

// Property transfers are read in chunks of this many 32-bit units.
constexpr uint32_t kReadWords = 1u << 18;

bool isMetaTarget(const QString& name)
{
    static const QStringList meta = {QStringLiteral("TARGETS"), QStringLiteral("TIMESTAMP"), QStringLiteral("MULTIPLE"),
        QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"), QStringLiteral("INSERT_SELECTION"),
        QStringLiteral("INSERT_PROPERTY"), QStringLiteral("LENGTH")};
    return meta.contains(name);
}

// Where a text target stands in the order the text is asked for; -1 for other targets.
constexpr int kTextPreferences = 5;
int textPreference(const QString& name)
{
    if (name == QLatin1String("UTF8_STRING"))
        return 0;
    if (name.compare(QLatin1String("text/plain;charset=utf-8"), Qt::CaseInsensitive) == 0)
        return 1;
    if (name == QLatin1String("STRING"))
        return 2;
    if (name.compare(QLatin1String("text/plain"), Qt::CaseInsensitive) == 0)
        return 3;
    if (name == QLatin1String("TEXT"))
        return 4;
    return -1;
}

bool isTextTarget(const QString& name)
{
    static const QStringList text = {QStringLiteral("UTF8_STRING"), QStringLiteral("STRING"), QStringLiteral("TEXT"),
        QStringLiteral("COMPOUND_TEXT")};
    return text.contains(name) || isPlainTextFormat(name);
}

} // namespace

std::unique_ptr<X11ClipboardWatcher> X11ClipboardWatcher::create(
    uint32_t ownBase, uint32_t ownMask, const ClipboardLimits& limits, Publish publish)
{
    std::unique_ptr<X11ClipboardWatcher> watcher(new X11ClipboardWatcher);
    watcher->m_ownBase = ownBase;
    watcher->m_ownMask = ownMask;
    watcher->m_limits = limits;
    watcher->m_publish = std::move(publish);
    if (!watcher->setUp())
        return nullptr;
    watcher->m_thread = std::thread([w = watcher.get()] { w->run(); });
    return watcher;
}

X11ClipboardWatcher::~X11ClipboardWatcher()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool X11ClipboardWatcher::setUp()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return false;

    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!ext || !ext->present)
        return false;
    m_xfixesEvent = ext->first_event;
    // XFixes wants the version handshake before any other request.
    XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(m_connection,
        xcb_xfixes_query_version(m_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version || version->major_version < 1)
        return false;

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return false;

    m_atoms.clipboard = intern("CLIPBOARD");
    m_atoms.targets = intern("TARGETS");
    m_atoms.utf8 = intern("UTF8_STRING");
    m_atoms.compoundText = intern("COMPOUND_TEXT");
    m_atoms.incr = intern("INCR");
    m_atoms.hint = intern(kKdeSecretHint.toLatin1().constData());
    for (int i = 0; i < kProperties; ++i) {
        m_properties[i] = intern(QByteArray("KESTRUM_CLIPBOARD_" + QByteArray::number(i)).constData());
        if (m_properties[i] == XCB_NONE)
            return false;
    }
    m_property = m_properties[0];
    if (m_atoms.clipboard == XCB_NONE)
        return false;

    m_window = xcb_generate_id(m_connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, it.data->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_xfixes_select_selection_input(m_connection, m_window, m_atoms.clipboard,
        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Asked after the subscription, so every later change arrives as an event.
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_atoms.clipboard), nullptr));
    if (!owner)
        return false;
    m_latestOwner = owner->owner;
    m_latestTime = serverTime();
    if (m_latestTime == XCB_CURRENT_TIME)
        return false;

    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return m_wakeFd >= 0;
}

// The server's current time: the time stamp of a property change on our own window.
xcb_timestamp_t X11ClipboardWatcher::serverTime()
{
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, m_property, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(m_connection);
    for (;;) {
        XcbReply<xcb_generic_event_t> ev(xcb_wait_for_event(m_connection));
        if (!ev)
            return XCB_CURRENT_TIME;
        noteOwnerChange(ev.get());
        if ((ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(ev.get());
            if (n->window == m_window && n->atom == m_property)
                return n->time;
        }
    }
}

xcb_atom_t X11ClipboardWatcher::intern(const char* name)
{
    const xcb_atom_t atom = internAtom(m_connection, name);
    if (atom != XCB_NONE)
        m_names.insert(atom, QString::fromLatin1(name));
    return atom;
}

bool X11ClipboardWatcher::isOwn(xcb_window_t window) const
{
    return window != XCB_NONE && m_ownMask != 0 && (window & ~m_ownMask) == m_ownBase;
}

void X11ClipboardWatcher::run()
{
    bool pending = true;
    bool initial = true;
    while (!m_stop) {
        if (pending) {
            pending = false;
            m_changed = false;
            const xcb_window_t owner = m_latestOwner;
            const xcb_timestamp_t time = m_latestTime;
            if (isOwn(owner)) {
                initial = false;
                continue;
            }
            auto snapshot = std::make_shared<ClipboardSnapshot>();
            Outcome outcome = fetch(owner, time, *snapshot);
            if (outcome == Outcome::stopped || xcb_connection_has_error(m_connection))
                return;
            if (outcome == Outcome::superseded || m_changed || !settled(owner)) {
                pending = true;
                initial = false;
                continue;
            }
            m_publish(std::move(snapshot), initial);
            initial = false;
            continue;
        }
        Outcome why = Outcome::done;
        if (xcb_generic_event_t* ev = waitForEvent(nullptr, Clock::time_point::max(), why))
            std::free(ev);
        if (why == Outcome::superseded)
            pending = true;
        else if (why == Outcome::stopped || why == Outcome::failed)
            return;
    }
}

// After a read: true when no owner change happened meanwhile. The round trip makes every event the
// server sent before it visible here.
bool X11ClipboardWatcher::settled(xcb_window_t owner)
{
    Outcome why = Outcome::done;
    XcbReply<xcb_get_selection_owner_reply_t> reply(static_cast<xcb_get_selection_owner_reply_t*>(
        waitForReply(xcb_get_selection_owner(m_connection, m_atoms.clipboard).sequence, why)));
    while (xcb_generic_event_t* ev = xcb_poll_for_queued_event(m_connection)) {
        noteOwnerChange(ev);
        std::free(ev);
    }
    if (!reply)
        return false;
    if (reply->owner != owner && !m_changed) {
        m_latestOwner = reply->owner;
        m_changed = true;
    }
    return !m_changed;
}

bool X11ClipboardWatcher::noteOwnerChange(const xcb_generic_event_t* event)
{
    if ((event->response_type & 0x7f) != m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_atoms.clipboard)
        return false;
    m_latestOwner = notify->owner;
    m_latestTime = notify->timestamp;
    m_changed = true;
    return true;
}

xcb_generic_event_t* X11ClipboardWatcher::waitForEvent(
    const std::function<bool(const xcb_generic_event_t*)>& match, Clock::time_point deadline, Outcome& why)
{
    for (;;) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(m_connection)) {
            if (noteOwnerChange(ev)) {
                std::free(ev);
                why = Outcome::superseded;
                return nullptr;
            }
            if (match && match(ev))
                return ev;
            std::free(ev);
            // Another client can send events without end: the stop and the deadline hold between them.
            if (m_stop || (deadline != Clock::time_point::max() && Clock::now() >= deadline))
                break;
        }
        if (xcb_connection_has_error(m_connection)) {
            why = Outcome::failed;
            return nullptr;
        }
        if (m_stop) {
            why = Outcome::stopped;
            return nullptr;
        }
        int timeoutMs = -1;
        if (deadline != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                why = Outcome::timedOut;
                return nullptr;
            }
            timeoutMs = int(left);
        }
        if (!pollConnection(timeoutMs)) {
            why = Outcome::failed;
            return nullptr;
        }
    }
}

void* X11ClipboardWatcher::waitForReply(unsigned int sequence, Outcome& why)
{
    xcb_flush(m_connection);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Reads what the server sent so far without blocking; events go to xcb's queue.
        if (xcb_poll_for_reply(m_connection, sequence, &reply, &error)) {
            std::free(error);
            why = reply ? Outcome::done : Outcome::failed;
            return reply;
        }
        if (m_stop) {
            why = Outcome::stopped;
            return nullptr;
        }
        if (!pollConnection(-1)) {
            why = Outcome::failed;
            return nullptr;
        }
    }
}

// Waits until the X connection has data or the destructor knocks; false when poll fails.
bool X11ClipboardWatcher::pollConnection(int timeoutMs)
{
    pollfd fds[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR)
        return false;
    if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const auto got = ::read(m_wakeFd, &count, sizeof count);
    }
    return true;
}

// All requests go out before the first answer is awaited: one round trip for the whole offer.
X11ClipboardWatcher::Outcome X11ClipboardWatcher::atomNames(
    const QList<xcb_atom_t>& atoms, QHash<xcb_atom_t, QString>& names)
{
    // On a stop the answers still due are left unread: the connection is closed right after.
    QList<std::pair<xcb_atom_t, unsigned int>> asked;
    for (xcb_atom_t atom : atoms) {
        // Sending waits whenever the server falls behind, so the stop is looked at between requests.
        if (m_stop)
            return Outcome::stopped;
        if (atom == XCB_NONE)
            continue;
        const auto known = m_names.constFind(atom);
        if (known != m_names.constEnd())
            names.insert(atom, *known);
        else
            asked.append({atom, xcb_get_atom_name(m_connection, atom).sequence});
    }
    if (m_names.size() + asked.size() > kMaxCachedNames)
        m_names.clear();
    for (qsizetype i = 0; i < asked.size(); ++i) {
        // Answers already received are taken without waiting, so the stop is looked at here too.
        Outcome why = Outcome::stopped;
        void* answer = m_stop ? nullptr : waitForReply(asked[i].second, why);
        XcbReply<xcb_get_atom_name_reply_t> reply(static_cast<xcb_get_atom_name_reply_t*>(answer));
        if (why == Outcome::stopped)
            return Outcome::stopped;
        if (!reply)
            continue;
        const QString name
            = QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
        names.insert(asked[i].first, name);
        if (m_names.size() < kMaxCachedNames)
            m_names.insert(asked[i].first, name);
    }
    return Outcome::done;
}

X11ClipboardWatcher::Outcome X11ClipboardWatcher::fetch(
    xcb_window_t owner, xcb_timestamp_t time, ClipboardSnapshot& out)
{
    if (owner == XCB_NONE)
        return Outcome::done;

    const Reply targets = convert(m_atoms.targets, time, m_limits.maxTargets * qsizetype(sizeof(xcb_atom_t)));
    if (targets.outcome == Outcome::superseded || targets.outcome == Outcome::stopped)
        return targets.outcome;
    // An owner that does not answer, or offers more than any toolkit: a change whose contents are
    // unreadable.
    if (targets.outcome == Outcome::timedOut || targets.outcome == Outcome::tooLarge)
        return Outcome::done;

    QList<xcb_atom_t> offered;
    if (targets.outcome == Outcome::done && targets.format == 32) {
        const qsizetype count = targets.bytes.size() / qsizetype(sizeof(xcb_atom_t));
        QSet<xcb_atom_t> seen;
        seen.reserve(count);
        offered.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            if (m_stop)
                return Outcome::stopped;
            xcb_atom_t atom = XCB_NONE;
            std::memcpy(&atom, targets.bytes.constData() + i * qsizetype(sizeof atom), sizeof atom);
            if (!seen.contains(atom)) {
                seen.insert(atom);
                offered.append(atom);
            }
        }
    }
    if (offered.isEmpty()) // an owner without TARGETS: ask for text directly
        return fetchText({m_atoms.utf8, XCB_ATOM_STRING}, time, out);

    QHash<xcb_atom_t, QString> names;
    if (atomNames(offered, names) == Outcome::stopped)
        return Outcome::stopped;
    // Text targets grouped by preference, each group in the owner's order.
    QList<xcb_atom_t> textTargets[kTextPreferences];
    QStringList others;
    for (xcb_atom_t atom : offered) {
        if (m_stop)
            return Outcome::stopped;
        const QString name = names.value(atom);
        if (const int preference = textPreference(name); preference >= 0) {
            textTargets[preference].append(atom);
            continue;
        }
        if (name.isEmpty() || isMetaTarget(name) || isTextTarget(name))
            continue;
        if (atom != m_atoms.hint) {
            others.append(name);
            continue;
        }
        const Reply hint = convert(atom, time, m_limits.maxBytes);
        if (hint.outcome == Outcome::superseded || hint.outcome == Outcome::stopped)
            return hint.outcome;
        // A hint that cannot be read is taken as secret: a password must not end up stored in clear.
        if (hint.outcome != Outcome::done || isSecretHint(hint.bytes)) {
            others.append(PasteboardType::concealed);
            if (hint.outcome == Outcome::done)
                out.items.insert(PasteboardType::concealed, hint.bytes);
            if (hint.outcome == Outcome::timedOut) {
                out.types = others;
                return Outcome::done;
            }
        } else {
            others.append(name);
            out.items.insert(name, hint.bytes);
        }
    }

    QList<xcb_atom_t> candidates;
    for (const QList<xcb_atom_t>& group : textTargets)
        candidates.append(group);
    const Outcome text = fetchText(candidates, time, out);
    out.types.append(others);
    return text;
}

X11ClipboardWatcher::Outcome X11ClipboardWatcher::fetchText(
    const QList<xcb_atom_t>& candidates, xcb_timestamp_t time, ClipboardSnapshot& out)
{
    for (xcb_atom_t target : candidates) {
        const Reply reply = convert(target, time, m_limits.maxBytes);
        if (reply.outcome == Outcome::superseded || reply.outcome == Outcome::stopped)
            return reply.outcome;
        if (reply.outcome == Outcome::tooLarge) {
            // Listed but not read, so that no one takes the missing text for a copy without text.
            out.types.prepend(PasteboardType::string);
            out.textTooLong = true;
            return Outcome::done;
        }
        if (reply.outcome == Outcome::timedOut || reply.outcome == Outcome::failed)
            return Outcome::done; // hung: the text stays missing
        if (reply.outcome != Outcome::done || reply.format != 8 || reply.type == m_atoms.compoundText)
            continue;
        const QString text
            = reply.type == XCB_ATOM_STRING ? QString::fromLatin1(reply.bytes) : QString::fromUtf8(reply.bytes);
        out.types.prepend(PasteboardType::string);
        out.items.insert(PasteboardType::string, text.toUtf8());
        return Outcome::done;
    }
    return Outcome::done;
}

X11ClipboardWatcher::Reply X11ClipboardWatcher::convert(xcb_atom_t target, xcb_timestamp_t time, qsizetype maxBytes)
{
    Reply reply;
    // A fresh property per request, so a late answer to an abandoned one is told apart.
    m_property = m_properties[m_nextProperty];
    m_nextProperty = (m_nextProperty + 1) % kProperties;
    xcb_delete_property(m_connection, m_window, m_property);
    xcb_convert_selection(m_connection, m_window, m_atoms.clipboard, target, m_property, time);
    xcb_flush(m_connection);

    const auto matches = [&](const xcb_generic_event_t* ev) {
        if ((ev->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(ev);
        // Property and time tell this answer from a late one to an earlier request. Some owners
        // answer with CurrentTime; a refusal names no property, so its time must match.
        if (n->requestor != m_window || n->selection != m_atoms.clipboard || n->target != target)
            return false;
        if (n->property == XCB_NONE)
            return n->time == time;
        return n->property == m_property && (n->time == time || n->time == XCB_CURRENT_TIME);
    };
    XcbReply<xcb_generic_event_t> ev(
        waitForEvent(matches, Clock::now() + std::chrono::milliseconds(m_limits.requestTimeoutMs), reply.outcome));
    if (!ev)
        return reply;
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(ev.get())->property == XCB_NONE) {
        reply.outcome = Outcome::refused;
        return reply;
    }
    reply.outcome = readProperty(reply, 0, maxBytes);
    if (reply.outcome == Outcome::done && reply.type == m_atoms.incr) {
        // The owner announces a lower bound of the size: one over ours is not transferred at all.
        quint32 announced = 0;
        if (reply.format == 32 && reply.bytes.size() >= qsizetype(sizeof announced))
            std::memcpy(&announced, reply.bytes.constData(), sizeof announced);
        reply.bytes.clear();
        reply.outcome = qsizetype(announced) > maxBytes ? Outcome::tooLarge : readIncremental(reply, maxBytes);
    }
    if (reply.outcome != Outcome::done)
        reply.bytes.clear();
    return reply;
}

// Reads the whole property and deletes it, which also tells an incremental sender to go on.
// Together with `alreadyRead`, at most `maxBytes` are read.
X11ClipboardWatcher::Outcome X11ClipboardWatcher::readProperty(Reply& into, qsizetype alreadyRead, qsizetype maxBytes)
{
    QByteArray bytes;
    uint32_t offsetWords = 0;
    for (;;) {
        // One unit more than the bound leaves, so a larger value shows without being read.
        const qsizetype left = std::max<qsizetype>(0, maxBytes - alreadyRead - bytes.size());
        const auto words = uint32_t(std::min<qsizetype>(kReadWords, left / 4 + 1));
        Outcome why = Outcome::done;
        XcbReply<xcb_get_property_reply_t> reply(static_cast<xcb_get_property_reply_t*>(waitForReply(
            xcb_get_property(m_connection, 0, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, offsetWords, words)
                .sequence,
            why)));
        if (why == Outcome::stopped)
            return why;
        if (!reply || reply->type == XCB_NONE) {
            xcb_delete_property(m_connection, m_window, m_property);
            return Outcome::failed;
        }
        const int length = xcb_get_property_value_length(reply.get());
        m_bytesRead.fetch_add(length, std::memory_order_relaxed);
        if (alreadyRead + bytes.size() + length + qsizetype(reply->bytes_after) > maxBytes) {
            xcb_delete_property(m_connection, m_window, m_property);
            xcb_flush(m_connection);
            return Outcome::tooLarge;
        }
        into.type = reply->type;
        into.format = reply->format;
        bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0 || length == 0)
            break;
        offsetWords += uint32_t(length) / 4;
    }
    xcb_delete_property(m_connection, m_window, m_property);
    xcb_flush(m_connection);
    into.bytes = std::move(bytes);
    return Outcome::done;
}

// The INCR protocol: the owner writes one chunk per deletion of the property and ends with an
// empty one. The INCR property itself was deleted by readProperty, which starts the transfer.
// Bounded in bytes and in time as a whole, so an owner sending tiny chunks for ever is cut off.
X11ClipboardWatcher::Outcome X11ClipboardWatcher::readIncremental(Reply& into, qsizetype maxBytes)
{
    const auto transferDeadline = Clock::now() + std::chrono::milliseconds(m_limits.transferTimeoutMs);
    const auto newValue = [this](const xcb_generic_event_t* ev) {
        if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
        return n->window == m_window && n->atom == m_property && n->state == XCB_PROPERTY_NEW_VALUE;
    };
    QByteArray all;
    for (;;) {
        const auto deadline
            = std::min(transferDeadline, Clock::now() + std::chrono::milliseconds(m_limits.requestTimeoutMs));
        Outcome why = Outcome::done;
        XcbReply<xcb_generic_event_t> ev(waitForEvent(newValue, deadline, why));
        if (!ev)
            return why;
        Reply chunk;
        const Outcome read = readProperty(chunk, all.size(), maxBytes);
        if (read != Outcome::done)
            return read;
        if (chunk.bytes.isEmpty()) {
            if (all.isEmpty()) {
                into.type = chunk.type;
                into.format = chunk.format;
            }
            into.bytes = std::move(all);
            return Outcome::done;
        }
        into.type = chunk.type;
        into.format = chunk.format;
        all.append(chunk.bytes);
    }
}

} // namespace kestrum
