#pragma once

// A clock for tests: time stands still while anything can run, and when nothing can, it jumps
// straight to the next timer or DelayMs deadline. So 501 ticks of a 10 ms timer take no real
// time, and every run sees the same order of events.

#include "toolkit/Clock.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kit {

class SimClock : public toolkit::Clock {
public:
    // Starts at tick 0 on 2024-03-15 09:30:00.
    SimClock();

    std::int64_t TickMs() const override { return m_tick; }
    TDateTime Now() const override;
    void Idle(toolkit::EventPump& pump, std::optional<std::int64_t> deadline) override;

    // Moves time forward without running anything (DelayMs runs what falls due meanwhile).
    void Advance(std::int64_t ms) { m_tick += ms; }
    // The wall-clock date and time at the current tick.
    void SetNow(TDateTime now);

    // How long an idle loop with no deadline waits for another thread to post before the test
    // is failed as stuck (real time).
    void SetStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }

private:
    std::int64_t m_tick = 0;
    TDateTime m_origin;
    std::chrono::milliseconds m_stallLimit{5000};
};

// Thrown when the loop would wait forever: no timer, no deadline, nothing posted.
class LoopStalled : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace kit
