#include "toolkit/Clock.h"

#include "platform/DateTime.h"
#include "toolkit/EventPump.h"

#include <chrono>

namespace toolkit {

std::int64_t SystemClock::TickMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TDateTime SystemClock::Now() const {
    return platform::SystemNow();
}

void SystemClock::Idle(EventPump& pump, std::optional<std::int64_t> deadline) {
    if (!deadline) {
        pump.Wait(std::nullopt);
        return;
    }
    const std::int64_t remaining = *deadline - TickMs();
    if (remaining > 0) {
        pump.Wait(std::chrono::milliseconds(remaining));
    }
}

} // namespace toolkit
