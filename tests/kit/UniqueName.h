#pragma once

// Names no other test (or earlier run against the same server) uses.

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kit {

// This process's id and a number from the running test's suite and name: the part of every
// name UniqueTable gives that says which test made it.
inline std::string UniqueMark() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::to_string(::getpid()) + "_" +
           std::to_string(
               std::hash<std::string>{}(std::string(info->test_suite_name()) + info->name()) %
               100000);
}

// `stem` and the running test's mark: a table or register name of its own for the test.
inline std::string UniqueTable(const std::string& stem) {
    return stem + UniqueMark();
}

// Whether `name` holds `mark` as a number of its own: not as the end of a longer process id
// or the start of a longer test number.
inline bool CarriesMark(std::string_view name, std::string_view mark) {
    auto digitAt = [name](std::size_t at) {
        return at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) != 0;
    };
    for (std::size_t at = name.find(mark); at != std::string_view::npos;
         at = name.find(mark, at + 1)) {
        if ((at == 0 || !digitAt(at - 1)) && !digitAt(at + mark.size())) {
            return true;
        }
    }
    return false;
}

} // namespace kit
