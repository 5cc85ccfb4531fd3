#include "platform/TextBytes.h"
#include "platform/TextPieces.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    const char upper = platform::AsciiUpper(c);
    if (upper >= 'A' && upper <= 'F')
        return upper - 'A' + 10;
    return -1;
}

} // namespace

std::vector<uint8_t> HexTextToBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    char pair[2];
    size_t inPair = 0;
    for (char c : text) {
        if (c == ' ')
            continue;
        pair[inPair++] = c;
        if (inPair < 2)
            continue;
        inPair = 0;
        if (bytes.size() == kHexBytesLimit)
            break;
        const int high = HexValue(pair[0]);
        const int low = HexValue(pair[1]);
        bytes.push_back(high < 0 || low < 0 ? 0 : static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

bool IsLeadByteChar(uint8_t byte) {
    return platform::IsGbkLeadByte(static_cast<char>(byte));
}

void BytesToDbcsString(std::span<const uint8_t> bytes, std::string& result) {
    if (bytes.empty())
        return;
    // Byte for byte the same text: a lead byte and its follower stay next to each other, and a
    // lead byte with no follower inside the buffer is kept alone.
    result.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
