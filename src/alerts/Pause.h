#pragma once

#include "AlertPorts.h"

#include <QtGlobal>

class Clock;
class EventPump;

// The pause after a balloon. With events handled it keeps the window
// responsive: it sleeps in 100 ms steps and handles pending events after each,
// until the wall clock says the time is up, also across midnight.
class Pause final : public PausePort {
public:
    static constexpr int StepMs = 100;

    // Both must outlive the pause.
    Pause(const Clock &clock, EventPump &pump);
    void waitSeconds(float seconds, bool handleEvents = true) override;

    // The program is ending: a running pause returns after the events being
    // handled, and later pauses return at once.
    void interrupt() { interrupted = true; }

private:
    qint64 now() const;

    const Clock &clock;
    EventPump &pump;
    bool interrupted = false;
};
