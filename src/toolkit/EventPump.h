#pragma once

// Where platform events come from. Headless there are none: the pump only sleeps until a posted
// message wakes it. The Qt layer installs a pump over Qt's event dispatcher.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace toolkit {

class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles waiting platform events without blocking; true when there were any.
    virtual bool ProcessEvents() = 0;
    // Blocks until a platform event arrives, Wake() is called, or the timeout passes (none:
    // no limit). True when woken or an event arrived, false on timeout. A Wake() that came
    // before the call makes it return at once.
    virtual bool Wait(std::optional<std::chrono::milliseconds> timeout) = 0;
    // Any thread: makes a Wait return.
    virtual void Wake() = 0;
};

class HeadlessPump : public EventPump {
public:
    bool ProcessEvents() override { return false; }
    bool Wait(std::optional<std::chrono::milliseconds> timeout) override;
    void Wake() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_wakeup;
    bool m_woken = false;
};

} // namespace toolkit
