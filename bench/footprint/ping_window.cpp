// Measures how long a window takes to answer the window manager's
// _NET_WM_PING, the message by which desktops decide that a program is "not
// responding". It plays the window manager's part: sends a ping, waits for the
// window to send it back to the root window, waits a short interval, and
// pings again, for the given number of seconds.
//
// usage: ping_window WINDOW_ID SECONDS [INTERVAL_MS]
// prints "ready" once it listens, then at the end
// "<longest round trip ms> <pings answered> <median round trip ms>"; a ping
// still unanswered at the end counts with its age so far.

#include <xcb/xcb.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s WINDOW_ID SECONDS [INTERVAL_MS]\n", argv[0]);
        return 2;
    }
    const xcb_window_t window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double end = monotonicMs() + std::atof(argv[2]) * 1e3;
    const double interval = argc == 4 ? std::atof(argv[3]) : 20.0;

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "ping_window: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    // The answer goes to the root window for whoever selects structure or
    // substructure events there; redirecting them would make us the window
    // manager, which is not needed to hear it.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(c, "_NET_WM_PING");
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<double> trips;
    std::uint32_t serial = 0;
    double sentAt = -1;       // the ping in flight, or -1
    double nextAt = monotonicMs();
    double longest = 0;
    while (monotonicMs() < end) {
        if (sentAt < 0 && monotonicMs() >= nextAt) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = ++serial;   // stands for the timestamp; echoed back
            event.data.data32[2] = window;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
            xcb_flush(c);
            sentAt = monotonicMs();
        }
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
                if (m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == serial && sentAt >= 0) {
                    const double trip = monotonicMs() - sentAt;
                    trips.push_back(trip);
                    longest = std::max(longest, trip);
                    sentAt = -1;
                    nextAt = monotonicMs() + interval;
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c))
            return 2;
        const double wait = sentAt >= 0 ? 5.0 : std::max(0.0, nextAt - monotonicMs());
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(std::min(wait, end - monotonicMs())) + 1);
    }
    if (sentAt >= 0)
        longest = std::max(longest, monotonicMs() - sentAt);
    std::sort(trips.begin(), trips.end());
    const double median = trips.empty() ? -1 : trips[trips.size() / 2];
    std::printf("%.3f %zu %.3f\n", longest, trips.size(), median);
    xcb_disconnect(c);
    return trips.empty() ? 1 : 0;
}
