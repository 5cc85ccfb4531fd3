#include "platform/office/OfficeText.h"

#include "platform/CodePage.h"

#include <algorithm>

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
    return IsAscii(text) ? text : platform::Utf8ToProgram(text);
}

} // namespace office
