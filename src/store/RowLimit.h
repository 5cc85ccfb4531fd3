#pragma once

// The row limit of the last-N-records filter, as every row query of a register appends it.

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

// The limit box takes only digits from the keyboard, but the login puts a stored value into it,
// and its text goes into the statement: anything but decimal digits (the empty text included)
// raises the conversion error "'<text>' is not a valid integer value" instead of reaching the
// database.
std::string RowLimitText(std::string_view text);

// The number of rows a checked limit text allows; a number too large for the machine allows
// every row.
std::size_t RowLimitCount(std::string_view digits);

} // namespace store
