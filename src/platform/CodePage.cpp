#include "platform/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <stdexcept>

namespace platform {
namespace {

constexpr const char* kProgramCodePage = "CP936";

// One converter per direction and thread: iconv descriptors keep shift state and are not
// safe to share between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts bytes; an input sequence that cannot be converted is replaced by `replacement`
    // and skipped by `skipOnError(remaining)` bytes. `firstFailure`, when given, gets the offset
    // in `in` of the first such sequence.
    template <typename SkipFn>
    std::string Convert(std::string_view in, std::string_view replacement, SkipFn skipOnError,
                        std::optional<size_t>* firstFailure = nullptr) {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(in.size() * 2 + 16);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        size_t used = 0;
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            size_t outLeft = out.size() - used;
            size_t rc = iconv(m_handle, &inPtr, &inLeft, &outPtr, &outLeft);
            used = out.size() - outLeft;
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (truncated at the end): replace and step over the bad input.
            if (firstFailure != nullptr && !*firstFailure)
                *firstFailure = in.size() - inLeft;
            out.replace(used, replacement.size(), replacement);
            used += replacement.size();
            size_t skip = std::min(inLeft, skipOnError(std::string_view(inPtr, inLeft)));
            inPtr += skip;
            inLeft -= skip;
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
            if (out.size() - used < 16)
                out.resize(out.size() * 2 + 16);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t m_handle;
};

size_t Utf8SequenceLength(std::string_view s) {
    auto lead = static_cast<unsigned char>(s[0]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Step over only the continuation bytes that are really there.
    size_t i = 1;
    while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

size_t OneByte(std::string_view) {
    return 1;
}

// One UTF-16LE character: two bytes, or four for a surrogate pair, so that a character
// outside the basic plane becomes one "?", as it does from UTF-8.
size_t OneUtf16Character(std::string_view s) {
    auto unitAt = [&s](size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(s[i]) |
                                     (static_cast<unsigned char>(s[i + 1]) << 8));
    };
    if (s.size() >= 4 && unitAt(0) >= 0xD800 && unitAt(0) <= 0xDBFF && unitAt(2) >= 0xDC00 &&
        unitAt(2) <= 0xDFFF)
        return 4;
    return 2;
}

// The character that starts at `offset` of UTF-16LE bytes; a lone surrogate as itself.
char32_t Utf16CharacterAt(std::u16string_view utf16, size_t offset) {
    const size_t i = offset / 2;
    const char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
    return unit;
}

// The character that starts at `offset`; U+FFFD for bytes that are not UTF-8.
char32_t Utf8CharacterAt(std::string_view utf8, size_t offset) {
    const std::string_view rest = utf8.substr(offset);
    const size_t n = Utf8SequenceLength(rest);
    if (!IsWellFormedUtf8(rest.substr(0, n)))
        return 0xFFFD;
    const auto lead = static_cast<unsigned char>(rest[0]);
    char32_t c = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < n; ++k)
        c = (c << 6) | (static_cast<unsigned char>(rest[k]) & 0x3F);
    return c;
}

std::string LittleEndianBytes(std::u16string_view utf16) {
    std::string le;
    le.reserve(utf16.size() * 2);
    for (char16_t c : utf16) {
        le.push_back(static_cast<char>(c & 0xFF));
        le.push_back(static_cast<char>(c >> 8));
    }
    return le;
}

} // namespace

std::string Utf8ToProgram(std::string_view utf8) {
    thread_local Converter converter(kProgramCodePage, "UTF-8");
    return converter.Convert(utf8, "?", Utf8SequenceLength);
}

std::string Utf8ToProgram(std::string_view utf8, std::optional<char32_t>& unheld) {
    thread_local Converter converter(kProgramCodePage, "UTF-8");
    std::optional<size_t> failure;
    std::string text = converter.Convert(utf8, "?", Utf8SequenceLength, &failure);
    unheld = failure ? std::optional<char32_t>(Utf8CharacterAt(utf8, *failure)) : std::nullopt;
    return text;
}

std::string ProgramToUtf8(std::string_view text) {
    thread_local Converter converter("UTF-8", kProgramCodePage);
    return converter.Convert(text, "?", OneByte);
}

std::u16string ProgramToUtf16(std::string_view text) {
    thread_local Converter converter("UTF-16LE", kProgramCodePage);
    std::string bytes = converter.Convert(text, std::string_view("?\0", 2), OneByte);
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

std::string Utf16ToProgram(std::u16string_view utf16) {
    thread_local Converter converter(kProgramCodePage, "UTF-16LE");
    return converter.Convert(LittleEndianBytes(utf16), "?", OneUtf16Character);
}

std::string Utf16ToProgram(std::u16string_view utf16, std::optional<char32_t>& unheld) {
    thread_local Converter converter(kProgramCodePage, "UTF-16LE");
    std::optional<size_t> failure;
    std::string text =
        converter.Convert(LittleEndianBytes(utf16), "?", OneUtf16Character, &failure);
    unheld = failure ? std::optional<char32_t>(Utf16CharacterAt(utf16, *failure)) : std::nullopt;
    return text;
}

std::string CharacterName(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

ETextNotHeld::ETextNotHeld(char32_t character)
    : Exception("The character " + CharacterName(character) +
                " cannot be held in the program's code page"),
      m_character(character) {
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    thread_local Converter converter("UTF-8", "UTF-16LE");
    return converter.Convert(LittleEndianBytes(utf16), "?", OneUtf16Character);
}

bool IsWellFormedUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[i]);
        size_t n;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= bytes.size())
            return false;
        for (size_t k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

} // namespace platform
