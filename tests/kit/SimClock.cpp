#include "kit/SimClock.h"

#include "platform/DateTime.h"
#include "toolkit/EventPump.h"

#include <stdexcept>

namespace kit {

namespace {

constexpr double kMsPerDay = 86400000.0;

} // namespace

SimClock::SimClock() : m_origin(EncodeDate(2024, 3, 15) + EncodeTime(9, 30, 0, 0)) {
}

TDateTime SimClock::Now() const {
    return m_origin + static_cast<double>(m_tick) / kMsPerDay;
}

void SimClock::SetNow(TDateTime now) {
    m_origin = now - static_cast<double>(m_tick) / kMsPerDay;
}

void SimClock::Idle(toolkit::EventPump& pump, std::optional<std::int64_t> deadline) {
    // Something posted from another thread counts as runnable.
    if (pump.Wait(std::chrono::milliseconds(0))) {
        return;
    }
    if (deadline) {
        m_tick = std::max(m_tick, *deadline);
        return;
    }
    if (!pump.Wait(m_stallLimit)) {
        throw LoopStalled("the message loop waits with no timer armed and nothing posted");
    }
}

} // namespace kit
