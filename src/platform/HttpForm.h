#pragma once

// The form body of a url-encoded POST, as the bridge expects it byte for byte.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Percent-encodes one value byte by byte: bytes 0x21..0x80 pass, except DEL and the characters
// `*#%<> []`; every other byte becomes "%XY" (upper-case hex). No code page conversion.
std::string PercentEncodeFormValue(std::string_view value);

// Lines "<name>=<value>": each value encoded (a line without "=" is kept as it is), the lines
// joined with CR LF, the whole trimmed of leading and trailing blanks and control characters,
// then the line breaks turned into "&".
std::string EncodeFormBody(const std::vector<std::string>& lines);

} // namespace platform
