#pragma once

// TTimer: OnTimer every Interval milliseconds of the Application's clock while Enabled.
// A tick that is late is not made up: the next one is due Interval after it ran. A timer does
// not tick again while its own handler is still running (a handler that lets messages run).

#include "toolkit/Component.h"
#include "toolkit/Events.h"

#include <cstdint>

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const { return m_interval; }
    // Restarts the count; 0 stops the timer.
    void SetInterval(int interval);
    bool Enabled() const { return m_enabled; }
    // Enabling starts a full interval from now.
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // For the message loop: when the next tick is due (clock milliseconds), if armed.
    bool Armed() const { return m_enabled && m_interval > 0 && !m_firing; }
    std::int64_t Due() const { return m_due; }
    // Runs OnTimer inside Application->Guard and re-arms.
    void Fire();

private:
    void Rearm();

    int m_interval = 1000;
    bool m_enabled = true;
    bool m_firing = false;
    std::int64_t m_due = 0;
};
