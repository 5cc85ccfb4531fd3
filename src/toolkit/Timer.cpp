#include "toolkit/Timer.h"

#include "toolkit/Application.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    Application->AddTimer(this);
    Rearm();
}

TTimer::~TTimer() {
    Application->RemoveTimer(this);
}

void TTimer::SetInterval(int interval) {
    if (interval == m_interval) {
        return;
    }
    m_interval = interval;
    Rearm();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    Rearm();
}

void TTimer::Rearm() {
    m_due = Application->Clock().TickMs() + m_interval;
}

void TTimer::Fire() {
    // The handler may free the timer (with its form) or end the process.
    struct FiringEnd {
        TTimer* timer;
        std::shared_ptr<const bool> alive;
        ~FiringEnd() {
            if (*alive) {
                timer->m_firing = false;
            }
        }
    } firingEnd{this, AliveToken()};
    m_firing = true;
    Rearm();
    Application->RunCommand([this] { toolkit::Fire(OnTimer, this); });
}
