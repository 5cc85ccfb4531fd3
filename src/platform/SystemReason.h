#pragma once

// The system's reason for a failed call (an errno value), as program text, for the messages of
// the errors the platform raises.

#include <string>

namespace platform {

// Any thread.
std::string SystemReason(int error);

} // namespace platform
