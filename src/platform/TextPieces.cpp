#include "platform/TextPieces.h"

#include "platform/CodePage.h"
#include "platform/TextBytes.h"

#include <algorithm>

namespace platform {

namespace {

size_t CharLength(std::string_view text, size_t i) {
    return IsGbkLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

} // namespace

size_t FindText(std::string_view text, std::string_view what) {
    if (what.empty())
        return std::string_view::npos;
    // Each occurrence in turn, the fast byte search, until one starts where a character does;
    // the characters are walked only up to the occurrences.
    size_t boundary = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
        while (boundary < at)
            boundary += CharLength(text, boundary);
        if (boundary == at)
            return at;
    }
    return std::string_view::npos;
}

std::string_view DelimitedField(std::string_view text, int n, std::string_view separator) {
    for (;;) {
        const size_t at = FindText(text, separator);
        if (at == std::string_view::npos)
            return text;
        if (n <= 0)
            return {};
        if (n == 1)
            return text.substr(0, at);
        text = text.substr(at + separator.size());
        --n;
    }
}

size_t FileNameStart(std::string_view path) {
    size_t nameStart = 0;
    for (size_t i = 0; i < path.size(); i += CharLength(path, i)) {
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            nameStart = i + 1;
    }
    return nameStart;
}

std::string_view FileExtension(std::string_view path) {
    const std::string_view name = path.substr(FileNameStart(path));
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < name.size(); i += CharLength(name, i)) {
        if (name[i] == '.')
            dot = i;
    }
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

} // namespace platform

std::string GetDelimitedField(std::string_view text, int n, std::string_view separator) {
    return std::string(platform::DelimitedField(text, n, separator));
}

std::string FileNameWithoutExt(std::string_view path) {
    const std::string_view name = path.substr(platform::FileNameStart(path));
    return std::string(name.substr(0, name.size() - platform::FileExtension(name).size()));
}

// Checked block by block without a branch per byte, so the compiler can vectorise it: a
// bridge reply runs to megabytes.
bool IsAsciiText(std::string_view text) {
    constexpr std::size_t kBlock = 4096;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        const std::size_t end = std::min(text.size(), at + kBlock);
        unsigned char seen = 0;
        for (std::size_t i = at; i < end; ++i)
            seen |= static_cast<unsigned char>(text[i]);
        if (seen & 0x80)
            return false;
    }
    return true;
}

std::string AnsiToUtf8IfNonAscii(std::string_view text) {
    if (IsAsciiText(text))
        return std::string(text);
    return platform::ProgramToUtf8(text);
}
