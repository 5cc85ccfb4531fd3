#pragma once

// The program's start: one copy per desktop session, the windows that live for the whole run,
// created in a fixed order into their global instances, then the message loop.

#include <string>

namespace login {

// The single-instance lock: an advisory lock on a file of that name in $XDG_RUNTIME_DIR (else
// the temporary folder). The system releases it when the process ends, however it ends; the
// file itself stays. Programs this process starts do not inherit it.
class InstanceLock {
public:
    enum class State {
        Acquired,      // this process holds it now
        HeldElsewhere, // another copy holds it
        Unavailable,   // the lock file could not be made; nothing is known
    };

    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State Result() const { return m_state; }
    // The lock file's path (UTF-8).
    static std::string PathOf(const std::string& name);

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
};

inline constexpr const char* kInstanceLockName = "Quarndex";

} // namespace login

// Waits 200 ms while messages run, takes the single-instance lock (another copy running: the
// notice, then the process ends with code 0), sets the title, creates the six windows and runs
// the message loop. Returns the exit code when the loop ends.
int ProgramMain();
