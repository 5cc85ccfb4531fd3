#pragma once

// The toolkit's time: timers, DelayMs and Now() read it. The program runs on the system clock;
// tests install a simulated clock (tests/kit) that jumps to the next deadline when nothing else
// can run.

#include "toolkit/Types.h"

#include <cstdint>
#include <optional>

namespace toolkit {

class EventPump;

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds.
    virtual std::int64_t TickMs() const = 0;
    // The wall-clock date and time.
    virtual TDateTime Now() const = 0;
    // Nothing is runnable: wait for platform events or posted messages through the pump, at
    // most until the tick `deadline` when there is one. A simulated clock moves to the deadline
    // instead of waiting.
    virtual void Idle(EventPump& pump, std::optional<std::int64_t> deadline) = 0;
};

class SystemClock : public Clock {
public:
    std::int64_t TickMs() const override;
    TDateTime Now() const override;
    void Idle(EventPump& pump, std::optional<std::int64_t> deadline) override;
};

} // namespace toolkit
