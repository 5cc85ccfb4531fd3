#pragma once

// Program text is the 8-bit text of the system's ANSI code page (GBK, code page 936) held in
// std::string. Conversions happen only at the edges: Qt (UTF-16), file names, the bridge wire,
// XML and office documents (UTF-8).

#include "platform/Errors.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A character that GBK lacks, and a byte sequence that is not UTF-8, become "?".
std::string Utf8ToProgram(std::string_view utf8);
// A byte that does not start a GBK character (a lone lead byte, say) becomes "?".
std::string ProgramToUtf8(std::string_view text);

std::u16string ProgramToUtf16(std::string_view text);
std::string Utf16ToProgram(std::u16string_view utf16);

// The same conversions, also telling the first character that the code page lacks (U+FFFD for
// a byte sequence that is not UTF-8); none when every character was kept. Where the user's own
// text enters, a "?" that stands for such a character must never pass as typed.
std::string Utf8ToProgram(std::string_view utf8, std::optional<char32_t>& unheld);
std::string Utf16ToProgram(std::u16string_view utf16, std::optional<char32_t>& unheld);

// How a message names a character the program cannot show: "U+00A9".
std::string CharacterName(char32_t character);

// A text that holds a character the program's code page lacks.
class ETextNotHeld : public Exception {
public:
    explicit ETextNotHeld(char32_t character);
    char32_t Character() const { return m_character; }

private:
    char32_t m_character;
};
// Every character is kept; a lone surrogate becomes "?".
std::string Utf16ToUtf8(std::u16string_view utf16);

bool IsWellFormedUtf8(std::string_view bytes);

// Turns a literal of our UTF-8 source files into program text: ProgramText("保存").
inline std::string ProgramText(std::string_view utf8Literal) {
    return Utf8ToProgram(utf8Literal);
}

} // namespace platform
