#pragma once

// HexText: the stored form of every typed text, two upper-case hexadecimal digits per byte of
// the program text, high nibble first.

#include <string>
#include <string_view>

std::string StrToHexStr(std::string_view text);

// Reads either letter case. An odd last digit is ignored and decoding stops at a pair of blanks
// or control characters. Any other pair that is not two hexadecimal digits raises
// EConvertError "'$<pair>' is not a valid integer value".
std::string HexStrToStr(std::string_view hexText);

namespace store {

// HexStrToStr appending to `out`, for callers that gather many texts in one buffer. On the
// conversion error `out` holds the part decoded so far.
void AppendHexStrToStr(std::string& out, std::string_view hexText);

} // namespace store
