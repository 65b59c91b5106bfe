#pragma once

#include <QTime>

// Wall-clock time of day. Injected wherever behaviour depends on the time, so
// tests can stand at 23:59:58 or move a pause forward without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QTime currentTime() const = 0;

    // Seconds since local midnight, with fractions.
    double secondsSinceMidnight() const { return currentTime().msecsSinceStartOfDay() / 1000.0; }
};

class SystemClock final : public Clock {
public:
    QTime currentTime() const override { return QTime::currentTime(); }
};
