// SPDX-License-Identifier: GPL-3.0-or-later
// Another client that is busy or hostile with its windows, for the stacking tests and benchmarks.
//
//   window_crowd churn N           maps and unmaps N small windows near the bottom left of the
//                                  screen, over and over, as fast as the server takes it
//   window_crowd nested N [MS]     one window over the top of the screen holding N children of N
//                                  children each; with MS it raises itself every MS milliseconds
//   window_crowd war [X Y W H]     one window (by default 400 x 120 at the top centre) that raises
//                                  itself whenever another window is restacked, mapped or moved
//
// Prints "ready" once its windows are up. Ends on SIGTERM or SIGINT and then prints
// "raised N": how often it raised itself.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;
xcb_connection_t* c = nullptr;
xcb_window_t root = XCB_NONE;

void onSignal(int) { g_stop = 1; }

void sync()
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

xcb_window_t makeWindow(xcb_window_t parent, int x, int y, int w, int h, std::uint32_t colour)
{
    const xcb_window_t id = xcb_generate_id(c);
    const std::uint32_t values[] = {colour};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id, parent, std::int16_t(x), std::int16_t(y), std::uint16_t(w),
        std::uint16_t(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    return id;
}

void name(xcb_window_t window, const char* text)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
        std::uint32_t(std::strlen(text)), text);
}

void raise(xcb_window_t window)
{
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

// Waits up to `ms` for X input or a signal.
void await(int ms)
{
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&fd, 1, ms);
}

void churn(int count)
{
    std::vector<xcb_window_t> windows;
    // Rows of 16 x 16 squares from the bottom left, far from the top centre.
    for (int i = 0; i < count; ++i)
        windows.push_back(makeWindow(root, 10 + (i % 40) * 20, 1060 - (i / 40) * 20, 16, 16, 0x00804020));
    bool first = true;
    while (!g_stop && !xcb_connection_has_error(c)) {
        for (xcb_window_t w : windows)
            xcb_map_window(c, w);
        sync();
        if (first)
            ready();
        first = false;
        for (xcb_window_t w : windows)
            xcb_unmap_window(c, w);
        sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
    }
}

int nested(int count, int raiseEveryMs, unsigned long* raises)
{
    const int width = 1920, height = 300;
    const xcb_window_t top = makeWindow(root, 0, 0, width, height, 0x00406080);
    name(top, "window-crowd-nested");
    for (int i = 0; i < count; ++i) {
        const int x = i * width / count;
        const xcb_window_t child = makeWindow(top, x, 0, std::max(1, width / count), height, 0x00406080 + i);
        for (int j = 0; j < count; ++j)
            makeWindow(child, 0, j * height / count, 1, 1, 0x00102030);
        xcb_map_subwindows(c, child);
        if (i % 20 == 0)
            sync();
    }
    xcb_map_subwindows(c, top);
    xcb_map_window(c, top);
    sync();
    ready();
    while (!g_stop && !xcb_connection_has_error(c)) {
        await(raiseEveryMs > 0 ? raiseEveryMs : 200);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
        if (raiseEveryMs > 0) {
            raise(top);
            xcb_flush(c);
            ++*raises;
        }
    }
    return 0;
}

void war(int x, int y, int w, int h, unsigned long* raises)
{
    const xcb_window_t own = makeWindow(root, x, y, w, h, 0x00a02020);
    name(own, "window-crowd-war");
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_map_window(c, own);
    sync();
    ready();
    while (!g_stop && !xcb_connection_has_error(c)) {
        await(200);
        bool restacked = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const std::uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CONFIGURE_NOTIFY)
                restacked |= reinterpret_cast<xcb_configure_notify_event_t*>(e)->window != own;
            else if (type == XCB_MAP_NOTIFY)
                restacked |= reinterpret_cast<xcb_map_notify_event_t*>(e)->window != own;
            std::free(e);
        }
        if (restacked) {
            raise(own);
            xcb_flush(c);
            ++*raises;
        }
    }
}

int usage()
{
    std::fprintf(stderr, "usage: window_crowd churn N | nested N [MS] | war [X Y W H]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_crowd: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    root = it.data->root;

    const std::string mode = argv[1];
    unsigned long raises = 0;
    if (mode == "churn" && argc == 3) {
        churn(std::atoi(argv[2]));
    } else if (mode == "nested" && (argc == 3 || argc == 4)) {
        nested(std::atoi(argv[2]), argc == 4 ? std::atoi(argv[3]) : 0, &raises);
    } else if (mode == "war" && argc == 2) {
        war(760, 0, 400, 120, &raises);
    } else if (mode == "war" && argc == 6) {
        war(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), &raises);
    } else {
        return usage();
    }
    std::printf("raised %lu\n", raises);
    std::fflush(stdout);
    xcb_disconnect(c);
    return 0;
}
