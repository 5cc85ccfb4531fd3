#include "store/HexText.h"

#include "platform/Errors.h"
#include "platform/TextBytes.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Both digits of every byte value, so encoding is one table read per byte.
constexpr std::array<char, 512> MakeEncodeTable() {
    std::array<char, 512> table{};
    for (size_t b = 0; b < 256; ++b) {
        table[2 * b] = kDigits[b >> 4];
        table[2 * b + 1] = kDigits[b & 0x0F];
    }
    return table;
}

constexpr int8_t kNotHex = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    table.fill(kNotHex);
    for (int d = 0; d < 10; ++d)
        table[static_cast<size_t>('0' + d)] = static_cast<int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        table[static_cast<size_t>('A' + d)] = static_cast<int8_t>(10 + d);
        table[static_cast<size_t>('a' + d)] = static_cast<int8_t>(10 + d);
    }
    return table;
}

constexpr std::array<char, 512> kEncode = MakeEncodeTable();
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

int8_t NibbleOf(char c) {
    return kDecode[static_cast<unsigned char>(c)];
}

} // namespace

std::string StrToHexStr(std::string_view text) {
    std::string out(text.size() * 2, '\0');
    char* dst = out.data();
    for (char c : text) {
        const char* pair = &kEncode[2 * static_cast<size_t>(static_cast<unsigned char>(c))];
        dst[0] = pair[0];
        dst[1] = pair[1];
        dst += 2;
    }
    return out;
}

std::string HexStrToStr(std::string_view hexText) {
    std::string out;
    store::AppendHexStrToStr(out, hexText);
    return out;
}

namespace store {

void AppendHexStrToStr(std::string& out, std::string_view hexText) {
    const size_t pairs = hexText.size() / 2;
    const size_t start = out.size();
    out.resize(start + pairs);
    char* dst = out.data() + start;
    const char* src = hexText.data();
    for (size_t i = 0; i < pairs; ++i, src += 2) {
        const int8_t high = NibbleOf(src[0]);
        const int8_t low = NibbleOf(src[1]);
        if ((high | low) >= 0) {
            dst[i] = static_cast<char>((high << 4) | low);
            continue;
        }
        out.resize(start + i);
        if (platform::IsBlankOrControl(src[0]) && platform::IsBlankOrControl(src[1])) {
            return;
        }
        throw EConvertError("'$" + std::string(src, 2) + "' is not a valid integer value");
    }
}

} // namespace store
