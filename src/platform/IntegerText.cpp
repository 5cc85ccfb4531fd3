#include "platform/IntegerText.h"

#include "platform/Errors.h"

#include <cstdint>

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool ReadHex(std::string_view digits, bool negative, int& value) {
    if (digits.empty())
        return false;
    uint64_t n = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return false;
        n = n * 16 + static_cast<uint64_t>(d);
        if (n > 0xFFFF'FFFFu)
            return false;
    }
    auto bits = static_cast<uint32_t>(n);
    if (negative)
        bits = 0u - bits;
    value = static_cast<int>(bits);
    return true;
}

bool ReadDecimal(std::string_view digits, bool negative, int& value) {
    if (digits.empty())
        return false;
    const uint64_t limit = negative ? 2'147'483'648u : 2'147'483'647u;
    uint64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
        if (n > limit)
            return false;
    }
    value = static_cast<int>(negative ? -static_cast<int64_t>(n) : static_cast<int64_t>(n));
    return true;
}

} // namespace

bool TryStrToInt(std::string_view text, int& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string_view rest = text.substr(i);
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        return ReadHex(rest.substr(1), negative, value);
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        return ReadHex(rest.substr(2), negative, value);
    return ReadDecimal(rest, negative, value);
}

int StrToInt(std::string_view text) {
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

int StrToIntDef(std::string_view text, int defaultValue) {
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

std::string IntToStr(long long value) {
    return std::to_string(value);
}
