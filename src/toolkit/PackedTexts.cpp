#include "toolkit/PackedTexts.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace toolkit {

namespace {

constexpr std::size_t kWord = sizeof(std::uint32_t);
constexpr const char* kTooLong = "A row's texts are too long to hold";

std::uint32_t ReadWord(const std::byte* at) {
    std::uint32_t word = 0;
    std::memcpy(&word, at, kWord);
    return word;
}

void WriteWord(std::byte* at, std::uint32_t word) {
    std::memcpy(at, &word, kWord);
}

std::uint32_t CheckedSize(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error(kTooLong);
    }
    return static_cast<std::uint32_t>(size);
}

} // namespace

void TextRow::TooLong() {
    throw std::length_error(kTooLong);
}

std::string_view TextRow::Text(int index) const {
    const auto i = static_cast<std::size_t>(index);
    const std::uint32_t start = i == 0 ? 0 : m_ends[i - 1];
    return std::string_view(m_chars).substr(start, m_ends[i] - start);
}

PackedTexts::PackedTexts(const TextRow& row) {
    if (row.m_ends.empty()) {
        return;
    }
    Allocate(row.m_ends.size(), row.m_chars.size());
    std::memcpy(m_block.get() + kWord, row.m_ends.data(), row.m_ends.size() * kWord);
    std::memcpy(Chars(), row.m_chars.data(), row.m_chars.size());
}

int PackedTexts::Count() const {
    return m_block ? static_cast<int>(ReadWord(m_block.get())) : 0;
}

std::string_view PackedTexts::Text(int index) const {
    const std::uint32_t start = index == 0 ? 0 : End(index - 1);
    return {Chars() + start, End(index) - start};
}

void PackedTexts::Replace(int index, std::string_view text) {
    Splice(index, 1, {&text, 1});
}

void PackedTexts::Insert(int index, std::string_view text) {
    Splice(index, 0, {&text, 1});
}

void PackedTexts::Erase(int index) {
    Splice(index, 1, {});
}

void PackedTexts::Splice(int index, int removed, std::span<const std::string_view> inserted) {
    std::vector<std::string_view> texts;
    texts.reserve(static_cast<std::size_t>(Count() - removed) + inserted.size());
    for (int i = 0; i < index; ++i) {
        texts.push_back(Text(i));
    }
    texts.insert(texts.end(), inserted.begin(), inserted.end());
    for (int i = index + removed; i < Count(); ++i) {
        texts.push_back(Text(i));
    }
    // The views point into the old block (or at the caller's text), so it goes only afterwards.
    PackedTexts packed;
    packed.Pack(texts);
    m_block = std::move(packed.m_block);
}

void PackedTexts::Pack(std::span<const std::string_view> texts) {
    if (texts.empty()) {
        return;
    }
    std::size_t chars = 0;
    for (std::string_view text : texts) {
        chars += text.size();
    }
    Allocate(texts.size(), chars);
    char* at = Chars();
    std::uint32_t end = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].empty()) {
            std::memcpy(at + end, texts[i].data(), texts[i].size());
        }
        end += static_cast<std::uint32_t>(texts[i].size());
        SetEnd(static_cast<int>(i), end);
    }
}

void PackedTexts::Allocate(std::size_t count, std::size_t chars) {
    const std::uint32_t words = CheckedSize(count);
    CheckedSize(chars);
    m_block = std::make_unique_for_overwrite<std::byte[]>(kWord * (1 + count) + chars);
    WriteWord(m_block.get(), words);
}

std::uint32_t PackedTexts::End(int index) const {
    return ReadWord(m_block.get() + kWord * (1 + static_cast<std::size_t>(index)));
}

void PackedTexts::SetEnd(int index, std::uint32_t end) {
    WriteWord(m_block.get() + kWord * (1 + static_cast<std::size_t>(index)), end);
}

std::size_t PackedTexts::CharsOffset() const {
    return kWord * (1 + static_cast<std::size_t>(ReadWord(m_block.get())));
}

const char* PackedTexts::Chars() const {
    return reinterpret_cast<const char*>(m_block.get() + CharsOffset());
}

char* PackedTexts::Chars() {
    return reinterpret_cast<char*>(m_block.get() + CharsOffset());
}

} // namespace toolkit
