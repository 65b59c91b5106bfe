// Preloaded in front of libfaketime by the endurance run. libfaketime speeds
// up poll()'s timeout by dividing its milliseconds by the speed-up in whole
// milliseconds, so at x1000 every wait shorter than a second of the
// program's time becomes poll(..., 0): the event loop spins between its
// one-second ticks (about a millisecond of CPU for every second of the
// program's time, most of what the run would measure as the CPU of a
// check), and no tick comes sooner than a real millisecond after the last.
// Here a positive timeout is divided by FROSTWICK_POLL_SPEED (the same
// speed-up) exactly and waited with ppoll(), whose nanoseconds libfaketime
// leaves alone; a zero or infinite timeout goes on to libfaketime unchanged.
#include <dlfcn.h>
#include <poll.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

double speed()
{
    static double value = -1;
    if (value < 0) {
        const char *text = std::getenv("FROSTWICK_POLL_SPEED");
        value = text ? std::atof(text) : 0;
        if (!(value > 0))
            value = 0;
    }
    return value;
}

} // namespace

extern "C" int poll(struct pollfd *fds, nfds_t nfds, int timeout)
{
    if (timeout > 0 && speed() > 0) {
        const auto ns = static_cast<std::int64_t>(timeout * 1e6 / speed());
        const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        return ppoll(fds, nfds, &wait, nullptr);
    }
    static int (*next)(struct pollfd *, nfds_t, int);
    if (!next)
        next = reinterpret_cast<int (*)(struct pollfd *, nfds_t, int)>(dlsym(RTLD_NEXT, "poll"));
    return next(fds, nfds, timeout);
}
