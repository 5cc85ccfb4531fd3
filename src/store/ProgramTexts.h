#pragma once

// Texts of the program that more than one of its windows shows.

#include <string_view>

namespace store {

// The program's title: the application title and the caption of its main windows.
inline constexpr std::string_view kProgramTitle = "Quarndex Vantrel";

} // namespace store
