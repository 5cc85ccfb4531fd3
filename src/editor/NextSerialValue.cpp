#include "editor/NextSerialValue.h"

std::optional<std::string> NextSerialValue(std::string_view value) {
    std::size_t runStart = value.size();
    while (runStart > 0 && value[runStart - 1] >= '0' && value[runStart - 1] <= '9') {
        --runStart;
    }
    if (runStart == value.size()) {
        return std::nullopt;
    }
    std::string next(value);
    std::size_t digit = next.size();
    while (digit > runStart && next[digit - 1] == '9') {
        next[--digit] = '0';
    }
    if (digit > runStart) {
        ++next[digit - 1];
    } else {
        // Every digit carried: the run grows by one, as the number does.
        next.insert(runStart, 1, '1');
    }
    return next;
}
