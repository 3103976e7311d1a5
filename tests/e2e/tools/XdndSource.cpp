// SPDX-License-Identifier: GPL-3.0-or-later
// A drag source that drops onto another client the way a file manager does, over XDND.
//
//   xdnd_source --at X Y FILE...       drops the files as text/uri-list (and text/plain)
//   xdnd_source --at X Y --text STRING drops a plain text, offered as text/plain only
//
// Warps the pointer to (X, Y), finds the XDND-aware top-level window there, takes XdndSelection
// and runs one drag: XdndEnter, one XdndPosition, XdndStatus, then XdndDrop and XdndFinished
// when the target accepts, XdndLeave when it refuses. Selection requests are served throughout,
// since the target may look at the data before it answers the position. Every message received
// is logged on stdout. Every wait is bounded.
//
// Exit status: 0 dropped and accepted, 1 a fault or a time-out, 2 bad use, 3 the target refused
// the drag (XdndStatus without the accept bit), 4 it took the drop but declined it in XdndFinished.

#include "support/XcbSelection.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOurVersion = 5;
constexpr auto kWait = std::chrono::seconds(5);

xcb_connection_t* c = nullptr;
xcb_window_t root = XCB_NONE;
xcb_window_t source = XCB_NONE;

xcb_atom_t intern(const char* name)
{
    return tools::intern(c, name);
}

std::string atomName(xcb_atom_t atom)
{
    return atom == XCB_NONE ? "None" : tools::atomName(c, atom);
}

struct Atoms {
    xcb_atom_t aware, proxy, selection, typeList, actionList, enter, position, status, leave, drop, finished, copy,
        uriList, textPlain, targets, stamp;
};
Atoms a;

// The first 32-bit value of a window's property of the given type, if it has one.
std::optional<uint32_t> property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t* r
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
    std::optional<uint32_t> value;
    if (r && r->type == type && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(r));
    std::free(r);
    return value;
}

// The topmost mapped child of the root that holds (x, y). Without a window manager, and for
// override-redirect windows in any case, the top-level windows are the root's children.
xcb_window_t topLevelAt(int x, int y)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return XCB_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    xcb_window_t found = XCB_NONE;
    // The children come bottom to top.
    for (int i = count - 1; i >= 0 && found == XCB_NONE; --i) {
        const xcb_window_t w = children[i];
        xcb_get_window_attributes_reply_t* attrs
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attrs);
        if (!viewable)
            continue;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (g) {
            const int left = g->x, top = g->y;
            const int right = left + g->width + 2 * g->border_width, bottom = top + g->height + 2 * g->border_width;
            if (x >= left && x < right && y >= top && y < bottom)
                found = w;
        }
        std::free(g);
    }
    std::free(tree);
    return found;
}

// The window the messages for target go to: its XdndProxy when that window names itself as its
// own proxy (else the property is stale and is ignored), the target itself otherwise.
xcb_window_t messageWindowFor(xcb_window_t target)
{
    const auto proxy = property32(target, a.proxy, XCB_ATOM_WINDOW);
    if (!proxy || *proxy == XCB_NONE)
        return target;
    const auto back = property32(*proxy, a.proxy, XCB_ATOM_WINDOW);
    if (back && *back == *proxy)
        return *proxy;
    std::printf("ignoring stale XdndProxy 0x%08x of 0x%08x\n", *proxy, target);
    return target;
}

void sendMessage(xcb_window_t to, xcb_window_t target, xcb_atom_t type, const uint32_t (&l)[5])
{
    xcb_client_message_event_t m = {};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = target;
    m.type = type;
    for (int i = 0; i < 5; ++i)
        m.data.data32[i] = l[i];
    // SendEvent always carries 32 bytes.
    char wire[32] = {};
    std::memcpy(wire, &m, sizeof m);
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, wire);
    xcb_flush(c);
}

// The next event, or nullptr once the deadline has passed or the connection broke.
xcb_generic_event_t* nextEvent(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (xcb_generic_event_t* ev = xcb_poll_for_event(c))
            return ev;
        if (xcb_connection_has_error(c))
            return nullptr;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return nullptr;
        pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, int(left.count()));
    }
}

// RFC 3986: everything but the unreserved characters and the path's slashes is escaped.
std::string percentEncoded(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char ch : path) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'
            || ch == '_' || ch == '~' || ch == '/') {
            out += char(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

struct Offer {
    std::vector<xcb_atom_t> types;
    std::string uriList; // for text/uri-list
    std::string text; // for text/plain
};

// Answers one request for XdndSelection (or refuses it, with property None).
void serve(const xcb_selection_request_event_t* req, const Offer& offer)
{
    std::printf("request %s\n", atomName(req->target).c_str());
    const xcb_atom_t property = req->property == XCB_NONE ? req->target : req->property;
    xcb_atom_t answered = property;
    const auto has = [&](xcb_atom_t t) {
        for (const xcb_atom_t o : offer.types)
            if (o == t)
                return true;
        return false;
    };
    if (req->selection != a.selection) {
        answered = XCB_NONE;
    } else if (req->target == a.targets) {
        std::vector<xcb_atom_t> list = offer.types;
        list.push_back(a.targets);
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_ATOM, 32, uint32_t(list.size()), list.data());
    } else if (req->target == a.uriList && has(a.uriList)) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, a.uriList, 8,
            uint32_t(offer.uriList.size()), offer.uriList.data());
    } else if (req->target == a.textPlain && has(a.textPlain)) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, a.textPlain, 8,
            uint32_t(offer.text.size()), offer.text.data());
    } else {
        answered = XCB_NONE;
    }
    tools::notifyRequestor(c, req, answered);
}

// Waits for the client message of the given type from target, serving selection requests in the
// meantime.
std::optional<xcb_client_message_event_t> awaitMessage(xcb_atom_t type, xcb_window_t target, const Offer& offer)
{
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (xcb_generic_event_t* ev = nextEvent(deadline)) {
        const uint8_t kind = ev->response_type & 0x7f;
        std::optional<xcb_client_message_event_t> got;
        if (kind == XCB_SELECTION_REQUEST) {
            serve(reinterpret_cast<xcb_selection_request_event_t*>(ev), offer);
        } else if (kind == XCB_SELECTION_CLEAR) {
            std::printf("lost XdndSelection\n");
        } else if (kind == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev);
            std::printf("message %s from 0x%08x: %u %u %u %u\n", atomName(m->type).c_str(), m->data.data32[0],
                m->data.data32[1], m->data.data32[2], m->data.data32[3], m->data.data32[4]);
            if (m->type == type && m->format == 32 && m->data.data32[0] == target)
                got = *m;
        } else if (kind == 0) {
            const auto* e = reinterpret_cast<xcb_generic_error_t*>(ev);
            std::printf("X error %u (request %u)\n", e->error_code, e->major_code);
        }
        std::fflush(stdout);
        std::free(ev);
        if (got)
            return got;
    }
    return std::nullopt;
}

// Waits until the server has carried out every request sent so far. A message sent just before
// the program exits could otherwise reach the target after the next drag source's first one: the
// server may still hold a leaving client's requests while it serves a new client.
void sync()
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int usage()
{
    std::fprintf(stderr, "usage: xdnd_source --at X Y FILE...\n       xdnd_source --at X Y --text STRING\n");
    return 2;
}

int fail(const char* what)
{
    std::fprintf(stderr, "xdnd_source: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[1], "--at") != 0)
        return usage();
    char* end = nullptr;
    const long x = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || x < 0 || x > 0x7fff)
        return usage();
    const long y = std::strtol(argv[3], &end, 10);
    if (*end != '\0' || y < 0 || y > 0x7fff)
        return usage();
    std::optional<std::string> text;
    std::vector<std::string> files;
    if (std::strcmp(argv[4], "--text") == 0) {
        if (argc != 6)
            return usage();
        text = argv[5];
    } else {
        for (int i = 4; i < argc; ++i) {
            char resolved[PATH_MAX];
            if (!realpath(argv[i], resolved)) {
                std::fprintf(stderr, "xdnd_source: no such file: %s\n", argv[i]);
                return 2;
            }
            files.emplace_back(resolved);
        }
    }

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return fail("no X display");
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    a = Atoms{intern("XdndAware"), intern("XdndProxy"), intern("XdndSelection"), intern("XdndTypeList"),
        intern("XdndActionList"), intern("XdndEnter"), intern("XdndPosition"), intern("XdndStatus"),
        intern("XdndLeave"), intern("XdndDrop"), intern("XdndFinished"), intern("XdndActionCopy"),
        intern("text/uri-list"), intern("text/plain"), intern("TARGETS"), intern("XDND_SOURCE_STAMP")};

    Offer offer;
    if (text) {
        offer.types = {a.textPlain};
        offer.text = *text;
    } else {
        offer.types = {a.uriList, a.textPlain};
        for (const std::string& f : files) {
            offer.uriList += "file://" + percentEncoded(f) + "\r\n";
            offer.text += f + "\n";
        }
    }

    source = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, a.typeList, XCB_ATOM_ATOM, 32, uint32_t(offer.types.size()),
        offer.types.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, a.actionList, XCB_ATOM_ATOM, 32, 1, &a.copy);

    // A server timestamp for the selection and the messages: the time of a property change on
    // our own window. A request for the selection with an earlier time would be refused.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, a.stamp, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    xcb_timestamp_t stamp = XCB_CURRENT_TIME;
    {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (stamp == XCB_CURRENT_TIME) {
            xcb_generic_event_t* ev = nextEvent(deadline);
            if (!ev)
                return fail("no timestamp from the server");
            if ((ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                stamp = reinterpret_cast<xcb_property_notify_event_t*>(ev)->time;
            std::free(ev);
        }
    }
    xcb_set_selection_owner(c, source, a.selection, stamp);
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a.selection), nullptr);
    const bool mine = owner && owner->owner == source;
    std::free(owner);
    if (!mine)
        return fail("could not take XdndSelection");

    // The pointer goes where the drag is: the target may look at it, and a person's drag puts it there.
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, int16_t(x), int16_t(y));
    xcb_flush(c);

    const xcb_window_t target = topLevelAt(int(x), int(y));
    if (target == XCB_NONE) {
        std::fprintf(stderr, "xdnd_source: no window at %ld,%ld\n", x, y);
        return 1;
    }
    const auto aware = property32(target, a.aware, XCB_ATOM_ATOM);
    if (!aware || *aware < 3) {
        std::fprintf(
            stderr, "xdnd_source: window 0x%08x at %ld,%ld is not XDND-aware (version 3 or later)\n", target, x, y);
        return 1;
    }
    const uint32_t version = std::min(kOurVersion, *aware);
    const xcb_window_t to = messageWindowFor(target);
    std::printf("target 0x%08x version %u via 0x%08x\n", target, version, to);
    std::fflush(stdout);

    // More than three types go in XdndTypeList only.
    uint32_t enter[5] = {source, version << 24, 0, 0, 0};
    if (offer.types.size() > 3)
        enter[1] |= 1;
    for (size_t i = 0; i < offer.types.size() && i < 3; ++i)
        enter[2 + i] = offer.types[i];
    sendMessage(to, target, a.enter, enter);
    sendMessage(to, target, a.position, {source, 0, uint32_t(x) << 16 | uint32_t(y), stamp, a.copy});

    const auto status = awaitMessage(a.status, target, offer);
    if (!status) {
        sendMessage(to, target, a.leave, {source, 0, 0, 0, 0});
        sync();
        return fail("no XdndStatus within 5 s");
    }
    if ((status->data.data32[1] & 1) == 0) {
        sendMessage(to, target, a.leave, {source, 0, 0, 0, 0});
        sync();
        std::fprintf(stderr, "xdnd_source: the target refused the drag\n");
        return 3;
    }

    sendMessage(to, target, a.drop, {source, 0, stamp, 0, 0});
    const auto finished = awaitMessage(a.finished, target, offer);
    if (!finished)
        return fail("no XdndFinished within 5 s");
    // Before version 5 XdndFinished carries no verdict.
    if (version >= 5 && (finished->data.data32[1] & 1) == 0) {
        std::fprintf(stderr, "xdnd_source: the target declined the drop\n");
        return 4;
    }
    std::printf("dropped, action %s\n", atomName(version >= 5 ? finished->data.data32[2] : a.copy).c_str());
    xcb_disconnect(c);
    return 0;
}
