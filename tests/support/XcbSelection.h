// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the test tools that own a selection share: atoms by name and the answer to a request.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tools {

inline xcb_atom_t intern(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : XCB_NONE;
    std::free(r);
    return atom;
}

inline std::string atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    std::string name = r ? std::string(xcb_get_atom_name_name(r), size_t(xcb_get_atom_name_name_length(r))) : "?";
    std::free(r);
    return name;
}

// Tells the requestor that its request is answered in `property`, or refused with None.
inline void notifyRequestor(xcb_connection_t* c, const xcb_selection_request_event_t* req, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify = {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = req->time;
    notify.requestor = req->requestor;
    notify.selection = req->selection;
    notify.target = req->target;
    notify.property = property;
    // SendEvent always carries 32 bytes.
    char wire[32] = {};
    std::memcpy(wire, &notify, sizeof notify);
    xcb_send_event(c, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, wire);
    xcb_flush(c);
}

} // namespace tools
