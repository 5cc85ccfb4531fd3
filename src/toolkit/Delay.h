#pragma once

// DelayMs: waits a number of milliseconds of the Application's clock while letting window
// messages run. Messages run at least once, also for 0 ms or less. Between rounds it waits for
// the next message or timer instead of spinning the processor; clicks, timers and posted
// messages may run inside it.
void DelayMs(int ms);
