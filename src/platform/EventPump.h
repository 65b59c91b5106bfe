#pragma once

// Sleeping and handling pending window events, the two things a pause that
// keeps the window responsive is made of. Tests replace it with one that moves
// a fake clock instead of sleeping.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void sleepMilliseconds(int ms) = 0;
    virtual void processPendingEvents() = 0;
};

class QtEventPump final : public EventPump {
public:
    void sleepMilliseconds(int ms) override;
    void processPendingEvents() override;
};
