#include "store/RowLimit.h"

#include "platform/Errors.h"

#include <algorithm>
#include <limits>

namespace store {

std::string RowLimitText(std::string_view text) {
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    }
    return std::string(text);
}

std::size_t RowLimitCount(std::string_view digits) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t count = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::size_t>(c - '0');
        if (count > (kMax - digit) / 10) {
            return kMax;
        }
        count = count * 10 + digit;
    }
    return count;
}

} // namespace store
