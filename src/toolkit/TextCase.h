#pragma once

// Case-insensitive comparison of ASCII letters in program text, as the framework compares
// component names and list strings (bytes above 127 compare exactly).

#include <string_view>

namespace toolkit {

bool SameText(std::string_view a, std::string_view b);

} // namespace toolkit
