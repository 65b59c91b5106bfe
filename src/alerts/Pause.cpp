#include "Pause.h"

#include "Clock.h"
#include "EventPump.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr qint64 MsPerDay = 86400 * 1000;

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

qint64 Pause::now() const
{
    return clock.currentTime().msecsSinceStartOfDay();
}

void Pause::waitSeconds(float seconds, bool handleEvents)
{
    if (interrupted)
        return;
    if (!handleEvents) {
        pump.sleepMilliseconds(sleepLength(seconds));
        return;
    }
    // Whole milliseconds since midnight: in fractional seconds the day's end
    // is not exact, and a pause across midnight could run one step long.
    const double lengthMs = static_cast<double>(seconds) * 1000.0;
    qint64 start = now();
    // Written as "less than" so an unreadable length ends the pause at once.
    while (!interrupted && static_cast<double>(now() - start) < lengthMs) {
        pump.sleepMilliseconds(StepMs);
        pump.processPendingEvents();
        if (start > now())
            start -= MsPerDay;
    }
}
