#include "toolkit/EventPump.h"

namespace toolkit {

bool HeadlessPump::Wait(std::optional<std::chrono::milliseconds> timeout) {
    std::unique_lock lock(m_mutex);
    const auto woken = [this] { return m_woken; };
    bool result = true;
    if (timeout && timeout->count() <= 0) {
        result = m_woken; // a poll: no system call
    } else if (timeout) {
        result = m_wakeup.wait_for(lock, *timeout, woken);
    } else {
        m_wakeup.wait(lock, woken);
    }
    m_woken = false;
    return result;
}

void HeadlessPump::Wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wakeup.notify_all();
}

} // namespace toolkit
