// Waits for a top-level window whose title contains a given text to be
// mapped on the X server, and prints the CLOCK_MONOTONIC time at which the
// server reported it. The footprint benchmark starts it before the program
// it times, so the moment of launch and the moment of mapping are read from
// the same clock, with nothing polled in between.
//
// usage: wait_for_window TITLE_TEXT TIMEOUT_SECONDS
// prints "ready" once it listens, then "<seconds> <window id>"; exits 1 on timeout.

#include <xcb/xcb.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string textProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE_TEXT TIMEOUT_SECONDS\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    const double deadline = monotonicSeconds() + std::atof(argv[2]);

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wait_for_window: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");   // a round trip: the mask is in force after it
    std::printf("ready\n");
    std::fflush(stdout);

    while (true) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const double at = monotonicSeconds();
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            std::free(event);
            if (!mapped)
                continue;
            const std::string title = textProperty(c, window, netWmName) + '\n' + textProperty(c, window, XCB_ATOM_WM_NAME);
            if (title.find(wanted) != std::string::npos) {
                std::printf("%.6f 0x%x\n", at, unsigned(window));
                std::fflush(stdout);
                xcb_disconnect(c);
                return 0;
            }
        }
        if (xcb_connection_has_error(c))
            return 2;
        const double left = deadline - monotonicSeconds();
        if (left <= 0)
            break;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(left * 1000) + 1);
    }
    std::fprintf(stderr, "wait_for_window: no window titled \"%s\" was mapped in time\n", wanted.c_str());
    xcb_disconnect(c);
    return 1;
}
