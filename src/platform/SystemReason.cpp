#include "platform/SystemReason.h"

#include "platform/CodePage.h"

#include <cstring>

namespace platform {

std::string SystemReason(int error) {
    // The GNU strerror_r: unlike strerror it is safe on the download and serial threads.
    char buffer[256];
    return Utf8ToProgram(strerror_r(error, buffer, sizeof buffer));
}

} // namespace platform
