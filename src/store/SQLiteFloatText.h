#pragma once

// Floating-point numbers as the framework writes them: up to 15 significant digits, no
// trailing zeros, "." as decimal point, and the exponent form ("1E20", "1.5E-7") when the
// number has more than 15 integer digits or is below 0.0001 in size.

#include <string>

namespace store {

std::string FloatToStr(double value);

} // namespace store
