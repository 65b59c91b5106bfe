#pragma once

#include <QTime>

#include <chrono>

// Wall-clock time of day. Injected wherever behaviour depends on the time, so
// tests can stand at 23:59:58 or move a pause forward without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QTime currentTime() const = 0;

    // Milliseconds from some fixed point, on a clock that only moves forward:
    // for spans that may pass midnight, a change to or from summer time or
    // the user setting the time.
    virtual qint64 steadyMs() const = 0;

    // Seconds since local midnight, with fractions.
    double secondsSinceMidnight() const { return currentTime().msecsSinceStartOfDay() / 1000.0; }
};

class SystemClock final : public Clock {
public:
    QTime currentTime() const override { return QTime::currentTime(); }
    qint64 steadyMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};
