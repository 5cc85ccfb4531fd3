#pragma once

// Small routines on program text (GBK). Searches only match at character boundaries, so the
// second byte of a double-byte character is never taken for an ASCII character.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The 1-based n-th piece of `text` split at `separator`; a piece beyond the last gives the last
// piece, n <= 0 the empty text, and the whole text when the separator does not occur (or is
// empty).
std::string GetDelimitedField(std::string_view text, int n, std::string_view separator);

// The file name after the last "\", "/" or ":", without the part from its last ".".
std::string FileNameWithoutExt(std::string_view path);

bool IsAsciiText(std::string_view text);
// The text unchanged when it is ASCII, else converted from GBK to UTF-8.
std::string AnsiToUtf8IfNonAscii(std::string_view text);

// Hexadecimal digit pairs to bytes; blanks may stand anywhere, a pair that is not hexadecimal
// gives 0, an odd last digit is dropped. Only the first 1024 bytes are kept.
constexpr size_t kHexBytesLimit = 1024;
std::vector<uint8_t> HexTextToBytes(std::string_view text);

bool IsLeadByteChar(uint8_t byte);
// The bytes as program text, a lead byte together with its follower. A lead byte in the last
// position is kept alone. Empty bytes leave `result` as it was.
void BytesToDbcsString(std::span<const uint8_t> bytes, std::string& result);

namespace platform {

// Position of the first occurrence of `what` that starts at a character boundary, or npos.
size_t FindText(std::string_view text, std::string_view what);

// Where the file name of a path starts: after its last "\", "/" or ":"; 0 when it has none.
size_t FileNameStart(std::string_view path);
// The extension of the path's file name with its dot, in the letter case it has; empty when
// the name has no dot.
std::string_view FileExtension(std::string_view path);

// GetDelimitedField without copying: a view into `text`.
std::string_view DelimitedField(std::string_view text, int n, std::string_view separator);

} // namespace platform
