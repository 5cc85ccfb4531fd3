#pragma once

// The program's start: one copy per desktop session, the windows that live for the whole run,
// created in a fixed order into their global instances, then the message loop.

#include <string>

namespace login {

// The name of the single-instance lock (platform/InstanceLock.h).
inline constexpr const char* kInstanceLockName = "Quarndex";

} // namespace login

// Waits 200 ms while messages run, takes the single-instance lock (another copy running: the
// notice, then the process ends with code 0), sets the title, creates the six windows and runs
// the message loop. Returns the exit code when the loop ends.
int ProgramMain();
