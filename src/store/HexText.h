#pragma once

// HexText: the stored form of every typed text, two upper-case hexadecimal digits per byte of
// the program text, high nibble first.

#include <cstddef>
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

// HexStrToStr written at `out`, which has room for hexText.size() / 2 bytes, for callers that
// keep the texts in blocks of their own: the bytes written, and the first pair that raises
// (nullptr when none does; the bytes before it are written).
struct HexDecoding {
    std::size_t bytes;
    const char* badPair;
};
HexDecoding DecodeHexText(std::string_view hexText, char* out);
// The EConvertError of a pair that is not two hexadecimal digits.
[[noreturn]] void RaiseNotHexPair(const char* pair);

} // namespace store
