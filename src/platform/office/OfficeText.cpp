#include "platform/office/OfficeText.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <optional>

namespace office {

namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

} // namespace

std::string ToDocumentText(const std::string& text) {
    return IsAscii(text) ? text : platform::ProgramToUtf8(text);
}

std::string FromDocumentText(const std::string& text) {
    if (IsAscii(text)) {
        return text;
    }
    std::optional<char32_t> unheld;
    std::string program = platform::Utf8ToProgram(text, unheld);
    if (unheld) {
        // A "?" in its place would be read, and stored, as if the document held one.
        throw platform::ETextNotHeld(*unheld);
    }
    return program;
}

} // namespace office
