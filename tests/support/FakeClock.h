/*
 * Lets timed code run without real waiting: a sleep on the pump advances the clock it refers to,
 * which must outlive the pump.
 */
#pragma once

#include "Clock.h"
#include "EventPump.h"

#include <functional>

// A clock that only moves when told to, and a pump whose sleeps move it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QTime start = QTime(9, 0, 0)) : now(start) {}
    QTime currentTime() const override { return now; }
    qint64 steadyMs() const override { return steady; }
    void advanceMs(int ms)
    {
        // QTime wraps at midnight while steady keeps growing: 2000 ms after 23:59:59 gives
        // 00:00:01.
        now = now.addMSecs(ms);
        steady += ms;
    }
    QTime now;
    qint64 steady = 0;
};

class FakeEventPump final : public EventPump {
public:
    explicit FakeEventPump(FakeClock &clock) : clock(clock) {}
    void sleepMilliseconds(int ms) override { clock.advanceMs(ms); sleptMs += ms; }
    void processPendingEvents() override { ++eventRounds; if (onEvents) onEvents(); }
    FakeClock &clock;
    int sleptMs = 0;
    int eventRounds = 0;
    std::function<void()> onEvents;
};
