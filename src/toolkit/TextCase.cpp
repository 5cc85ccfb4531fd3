#include "toolkit/TextCase.h"

#include "platform/TextBytes.h"

#include <algorithm>

namespace toolkit {

bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return platform::AsciiLower(x) == platform::AsciiLower(y);
    });
}

} // namespace toolkit
