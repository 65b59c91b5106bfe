#include "alerts/Pause.h"

#include "platform/Clock.h"
#include "platform/EventPump.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double SecondsPerDay = 86400.0;

// A whole number of milliseconds for one sleep. A negative or unreadable
// length sleeps not at all rather than for a wrapped-around age.
int sleepLength(float seconds)
{
    const double ms = std::round(static_cast<double>(seconds) * 1000.0);
    if (!(ms > 0.0))
        return 0;
    return static_cast<int>(std::min(ms, static_cast<double>(std::numeric_limits<int>::max())));
}
} // namespace

Pause::Pause(const Clock &clock, EventPump &pump) : clock(clock), pump(pump) {}

void Pause::WaitSeconds(float seconds, bool handleEvents)
{
    if (!handleEvents) {
        pump.sleepMilliseconds(sleepLength(seconds));
        return;
    }
    double start = clock.secondsSinceMidnight();
    // Written as "not less than" so an unreadable length ends the pause.
    while (clock.secondsSinceMidnight() - start < seconds) {
        pump.sleepMilliseconds(StepMs);
        pump.processPendingEvents();
        if (start > clock.secondsSinceMidnight())
            start -= SecondsPerDay;
    }
}
