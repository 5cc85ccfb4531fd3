#pragma once

// Byte-level helpers for program text (GBK): ASCII case folding that leaves double-byte
// characters alone, and the lead-byte test that keeps a character's two bytes together.

#include <string>
#include <string_view>

namespace platform {

// 0x81..0xFE starts a two-byte character of code page 936.
constexpr bool IsGbkLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII letters match in either case; the second byte of a double-byte character must match
// exactly, even where it looks like a letter.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
        if (IsGbkLeadByte(a[i]) && i + 1 < a.size()) {
            ++i;
            if (a[i] != b[i])
                return false;
        }
    }
    return true;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Blanks and control characters: every byte at or below the space.
constexpr bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// The framework's UpperCase: ASCII letters in upper case, double-byte characters unchanged.
inline std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (size_t i = 0; i < upper.size(); ++i) {
        if (IsGbkLeadByte(upper[i])) {
            ++i;
        } else {
            upper[i] = AsciiUpper(upper[i]);
        }
    }
    return upper;
}

// The framework's Trim: the text without blanks and control characters at either end.
constexpr std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace platform
