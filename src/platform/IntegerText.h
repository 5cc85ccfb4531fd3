#pragma once

// The framework's integer reading: optional leading blanks, an optional sign, then decimal
// digits or hexadecimal digits after "$", "x" or "0x"; the whole text must be used and the value
// must fit 32 bits (hexadecimal up to $FFFFFFFF, which wraps to negative values).

#include <string>
#include <string_view>

bool TryStrToInt(std::string_view text, int& value);
// Raises EConvertError "'<text>' is not a valid integer value".
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int defaultValue);
std::string IntToStr(long long value);
