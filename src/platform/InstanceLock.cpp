#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>

namespace platform {

std::string InstanceLock::PathOf(const std::string& name) {
    std::filesystem::path folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        folder = runtime;
    } else {
        std::error_code error;
        folder = std::filesystem::temp_directory_path(error);
        if (error) {
            folder = "/tmp";
        }
    }
    return (folder / (name + ".lock")).string();
}

InstanceLock::InstanceLock(const std::string& name)
    : m_file(OpenFile(PathOf(name), O_RDWR | O_CREAT, 0600)) {
    if (!m_file) {
        return;
    }
    int result;
    do {
        result = ::flock(m_file.Get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = State::Acquired;
    } else if (errno == EWOULDBLOCK) {
        m_state = State::HeldElsewhere;
    }
}

} // namespace platform
