#pragma once

// Names no other test (or earlier run against the same server) uses.

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kit {

// `stem`, this process's id and a number from the running test's suite and name: a table or
// register name of its own for the test.
inline std::string UniqueTable(const std::string& stem) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return stem + std::to_string(::getpid()) + "_" +
           std::to_string(
               std::hash<std::string>{}(std::string(info->test_suite_name()) + info->name()) %
               100000);
}

} // namespace kit
