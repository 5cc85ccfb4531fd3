#include "toolkit/Delay.h"

#include "toolkit/Application.h"

void DelayMs(int ms) {
    const std::int64_t start = Application->Clock().TickMs();
    const std::int64_t deadline = start + ms;
    for (;;) {
        Application->ProcessMessages();
        if (Application->Clock().TickMs() >= deadline) {
            return;
        }
        Application->IdleUntil(deadline);
    }
}
