#include "toolkit/EditKeys.h"

namespace toolkit {

namespace {

bool IsGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Byte length of the last character: 2 when it is a double-byte character.
std::size_t LastCharLength(const std::string& text) {
    std::size_t i = 0;
    std::size_t last = 0;
    while (i < text.size()) {
        last = IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        i += last;
    }
    return last;
}

} // namespace

std::string TextAfterKey(const std::string& text, char key, bool multiLine, int maxLength) {
    const auto room = [&](std::size_t added) {
        return maxLength <= 0 || text.size() + added <= static_cast<std::size_t>(maxLength);
    };
    if (key == '\b') {
        return text.substr(0, text.size() - LastCharLength(text));
    }
    if (key == '\r') {
        return multiLine && room(2) ? text + "\r\n" : text;
    }
    if (static_cast<unsigned char>(key) < 32 || !room(1)) {
        return text;
    }
    return text + key;
}

} // namespace toolkit
