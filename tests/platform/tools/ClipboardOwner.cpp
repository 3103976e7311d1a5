// SPDX-License-Identifier: GPL-3.0-or-later
// A small CLIPBOARD owner for the pasteboard tests.
//
//   clipboard-owner [--hint VALUE] [--incr BYTES [--announce BYTES]] [--stall-incr] [--hang] [--targets N [--twice]]
//   FILE
//
// Takes the CLIPBOARD selection offering FILE's bytes as UTF-8 text (and the password-manager
// hint target with VALUE), prints "ready", and serves requests until another client takes the
// selection. Every request is logged as "request <requestor window> <target>".
//   --incr BYTES   sends texts larger than BYTES incrementally, in chunks of BYTES
//   --announce BYTES  gives BYTES as the size an incremental transfer starts with (the protocol
//                  makes it a lower bound; by default the true size)
//   --stall-incr   starts an incremental transfer and never sends a chunk
//   --hang         answers nothing at all
//   --targets N    offers N more targets, distinct atoms named CLIPBOARD_OWNER_TARGET_<i>, after the
//                  usual ones (it serves none of them)
//   --twice        lists every target twice in the TARGETS answer

#include "support/XcbSelection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Transfer {
    xcb_atom_t type = XCB_NONE;
    size_t offset = 0;
};

xcb_connection_t* c = nullptr;

xcb_atom_t intern(const char* name)
{
    return tools::intern(c, name);
}

std::string atomName(xcb_atom_t atom)
{
    return tools::atomName(c, atom);
}

// Interns many atoms with all requests sent before the first answer is awaited: one round trip
// instead of one per atom.
std::vector<xcb_atom_t> internMany(const std::string& prefix, size_t count)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string name = prefix + std::to_string(i);
        cookies.push_back(xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()));
    }
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(count);
    for (const xcb_intern_atom_cookie_t& cookie : cookies) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
        if (r)
            atoms.push_back(r->atom);
        std::free(r);
    }
    return atoms;
}

int usage()
{
    std::fprintf(stderr,
        "usage: clipboard-owner [--hint VALUE] [--incr BYTES [--announce BYTES]] [--stall-incr] [--hang] [--targets N "
        "[--twice]] FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string hint;
    bool withHint = false;
    size_t incr = 0;
    long long announce = -1;
    bool stallIncr = false;
    bool hang = false;
    size_t extraTargets = 0;
    bool twice = false;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hint" && i + 1 < argc) {
            hint = argv[++i];
            withHint = true;
        } else if (arg == "--incr" && i + 1 < argc) {
            incr = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--announce" && i + 1 < argc) {
            announce = std::strtoll(argv[++i], nullptr, 10);
        } else if (arg == "--stall-incr") {
            stallIncr = true;
        } else if (arg == "--hang") {
            hang = true;
        } else if (arg == "--targets" && i + 1 < argc) {
            extraTargets = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--twice") {
            twice = true;
        } else if (file.empty()) {
            file = arg;
        } else {
            return usage();
        }
    }
    if (file.empty())
        return usage();
    std::string text;
    if (FILE* in = std::fopen(file.c_str(), "rb")) {
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            text.append(buffer, got);
        std::fclose(in);
    } else {
        std::fprintf(stderr, "clipboard-owner: cannot read %s\n", file.c_str());
        return 1;
    }

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "clipboard-owner: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
    if (incr == 0 || incr > maxBytes)
        incr = maxBytes;

    const xcb_atom_t clipboard = intern("CLIPBOARD");
    const xcb_atom_t targets = intern("TARGETS");
    const xcb_atom_t timestamp = intern("TIMESTAMP");
    const xcb_atom_t utf8 = intern("UTF8_STRING");
    const xcb_atom_t plainUtf8 = intern("text/plain;charset=utf-8");
    const xcb_atom_t hintAtom = intern("x-kde-passwordManagerHint");
    const xcb_atom_t incrAtom = intern("INCR");
    const xcb_atom_t stamp = intern("CLIPBOARD_OWNER_STAMP");

    std::vector<xcb_atom_t> offered = {targets, timestamp, utf8, plainUtf8};
    if (withHint)
        offered.push_back(hintAtom);
    const std::vector<xcb_atom_t> extra = internMany("CLIPBOARD_OWNER_TARGET_", extraTargets);
    if (extra.size() != extraTargets) {
        std::fprintf(stderr, "clipboard-owner: could not intern %zu atoms\n", extraTargets);
        return 1;
    }
    offered.insert(offered.end(), extra.begin(), extra.end());
    if (twice) {
        const std::vector<xcb_atom_t> once = offered;
        offered.insert(offered.end(), once.begin(), once.end());
    }
    if (offered.size() * 4 > maxBytes) {
        std::fprintf(stderr, "clipboard-owner: %zu targets do not fit in one request\n", offered.size());
        return 1;
    }

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);

    // A server timestamp for the ownership: the time of a property change on our own window.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, stamp, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    xcb_timestamp_t owned = XCB_CURRENT_TIME;
    while (owned == XCB_CURRENT_TIME) {
        xcb_generic_event_t* ev = xcb_wait_for_event(c);
        if (!ev)
            return 1;
        if ((ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            owned = reinterpret_cast<xcb_property_notify_event_t*>(ev)->time;
        std::free(ev);
    }
    xcb_set_selection_owner(c, window, clipboard, owned);
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool mine = owner && owner->owner == window;
    std::free(owner);
    if (!mine) {
        std::fprintf(stderr, "clipboard-owner: could not take CLIPBOARD\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::map<std::pair<xcb_window_t, xcb_atom_t>, Transfer> transfers;
    while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) {
        const uint8_t type = ev->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(ev);
            break;
        }
        if (type == XCB_PROPERTY_NOTIFY) {
            auto* n = reinterpret_cast<xcb_property_notify_event_t*>(ev);
            const auto it = transfers.find({n->window, n->atom});
            if (it != transfers.end() && n->state == XCB_PROPERTY_DELETE && !stallIncr) {
                Transfer& t = it->second;
                const size_t chunk = std::min(incr, text.size() - t.offset);
                xcb_change_property(
                    c, XCB_PROP_MODE_REPLACE, n->window, n->atom, t.type, 8, uint32_t(chunk), text.data() + t.offset);
                t.offset += chunk;
                if (chunk == 0)
                    transfers.erase(it);
                xcb_flush(c);
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            auto* req = reinterpret_cast<xcb_selection_request_event_t*>(ev);
            std::printf("request 0x%08x %s\n", req->requestor, atomName(req->target).c_str());
            std::fflush(stdout);
            if (!hang) {
                const xcb_atom_t property = req->property == XCB_NONE ? req->target : req->property;
                xcb_atom_t answered = property;
                if (req->target == targets) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_ATOM, 32,
                        uint32_t(offered.size()), offered.data());
                } else if (req->target == timestamp) {
                    xcb_change_property(
                        c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_INTEGER, 32, 1, &owned);
                } else if (req->target == utf8 || req->target == plainUtf8) {
                    if (text.size() > incr) {
                        const uint32_t size = announce >= 0 ? uint32_t(announce) : uint32_t(text.size());
                        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                        xcb_change_window_attributes(c, req->requestor, XCB_CW_EVENT_MASK, &events);
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, incrAtom, 32, 1, &size);
                        transfers[{req->requestor, property}] = Transfer{req->target, 0};
                    } else {
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, req->target, 8,
                            uint32_t(text.size()), text.data());
                    }
                } else if (withHint && req->target == hintAtom) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, hintAtom, 8,
                        uint32_t(hint.size()), hint.data());
                } else {
                    answered = XCB_NONE;
                }
                tools::notifyRequestor(c, req, answered);
            }
        }
        std::free(ev);
    }
    xcb_disconnect(c);
    return 0;
}
