#include "store/HexText.h"

#include "platform/Errors.h"
#include "platform/TextBytes.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Sixteen digits into their eight bytes at once, as the list decodes millions of stored values;
// false, writing nothing, when one of them is not a hexadecimal digit.
bool DecodeSixteenDigits(const char* src, char* dst) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    // Letters in either case; a byte above 0x7F compares as negative and is neither.
    const __m128i lower = _mm_or_si128(text, _mm_set1_epi8(0x20));
    const __m128i isDigit = _mm_and_si128(_mm_cmpgt_epi8(text, _mm_set1_epi8('0' - 1)),
                                          _mm_cmplt_epi8(text, _mm_set1_epi8('9' + 1)));
    const __m128i isLetter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                           _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
    if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xFFFF) {
        return false;
    }
    const __m128i nibbles =
        _mm_or_si128(_mm_and_si128(isDigit, _mm_sub_epi8(text, _mm_set1_epi8('0'))),
                     _mm_and_si128(isLetter, _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10))));
    // Each 16-bit lane holds a pair: its first digit in the low byte, its second in the high.
    const __m128i high = _mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4);
    const __m128i low = _mm_srli_epi16(nibbles, 8);
    const __m128i bytes = _mm_packus_epi16(_mm_or_si128(high, low), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), bytes);
    return true;
}
#endif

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
    const size_t start = out.size();
    out.resize(start + hexText.size() / 2);
    const HexDecoding decoding = DecodeHexText(hexText, out.data() + start);
    out.resize(start + decoding.bytes);
    if (decoding.badPair != nullptr) {
        RaiseNotHexPair(decoding.badPair);
    }
}

HexDecoding DecodeHexText(std::string_view hexText, char* out) {
    const size_t pairs = hexText.size() / 2;
    const char* src = hexText.data();
    size_t i = 0;
#if defined(__SSE2__)
    // Whole blocks first; a block holding anything but digits is left to the pair loop, which
    // tells a blank end from a bad pair.
    for (; i + 8 <= pairs && DecodeSixteenDigits(src, out + i); i += 8, src += 16) {
    }
    // The last pairs of a text of at least eight as one block ending with them: the pairs it
    // shares with the block before are written again with the same bytes.
    if (i < pairs && pairs >= 8 && pairs - i < 8 &&
        DecodeSixteenDigits(hexText.data() + 2 * (pairs - 8), out + pairs - 8)) {
        return {pairs, nullptr};
    }
#endif
    for (; i < pairs; ++i, src += 2) {
        const int8_t high = NibbleOf(src[0]);
        const int8_t low = NibbleOf(src[1]);
        if ((high | low) >= 0) {
            out[i] = static_cast<char>((high << 4) | low);
            continue;
        }
        if (platform::IsBlankOrControl(src[0]) && platform::IsBlankOrControl(src[1])) {
            return {i, nullptr};
        }
        return {i, src};
    }
    return {pairs, nullptr};
}

void RaiseNotHexPair(const char* pair) {
    throw EConvertError("'$" + std::string(pair, 2) + "' is not a valid integer value");
}

} // namespace store
