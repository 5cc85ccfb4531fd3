#pragma once

// The single-instance lock of a desktop session: an advisory lock on a file of that name in
// $XDG_RUNTIME_DIR (else the temporary folder). The system releases it when the process ends,
// however it ends; the file itself stays. Programs this process starts do not inherit it.

#include "platform/FileDescriptor.h"

#include <string>

namespace platform {

class InstanceLock {
public:
    enum class State {
        Acquired,      // this process holds it now
        HeldElsewhere, // another copy holds it
        Unavailable,   // the lock file could not be made; nothing is known
    };

    explicit InstanceLock(const std::string& name);

    State Result() const { return m_state; }
    // The lock file's path (UTF-8).
    static std::string PathOf(const std::string& name);

private:
    FileDescriptor m_file;
    State m_state = State::Unavailable;
};

} // namespace platform
