#include "toolkit/PackedTexts.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace toolkit {

namespace {

constexpr std::size_t kWord = sizeof(std::uint32_t);
constexpr const char* kTooLong = "A row's texts are too long to hold";
constexpr const char* kRowsTooLong = "A list's texts are too long to hold";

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

template <class Element> void GrowingArray<Element>::Resize(std::size_t capacity) {
    if (capacity == m_capacity) {
        return;
    }
    if (capacity == 0) {
        m_data.reset();
    } else {
        void* grown = std::realloc(m_data.get(), capacity * sizeof(Element));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        static_cast<void>(m_data.release()); // realloc took it
        m_data.reset(static_cast<Element*>(grown));
    }
    m_capacity = capacity;
}

template class GrowingArray<char>;
template class GrowingArray<std::uint32_t>;

void PackedRows::Add(const TextRow& row) {
    BeginRow();
    for (int text = 0; text < row.Count(); ++text) {
        Append(row.Text(text));
        EndText();
    }
    EndRow();
}

void PackedRows::TooLong() {
    throw std::length_error(kRowsTooLong);
}

void PackedRows::Trim() {
    m_chars.Trim();
    m_ends.Trim();
    m_firstTexts.Trim();
}

PackedTexts PackedRows::Packed(int row) const {
    PackedTexts packed;
    const std::size_t first = FirstText(row);
    const std::size_t count = FirstText(row + 1) - first;
    if (count == 0) {
        return packed;
    }
    const std::uint32_t from = first == 0 ? 0 : m_ends.Data()[first - 1];
    const std::uint32_t to = m_ends.Data()[first + count - 1];
    packed.Allocate(count, to - from);
    for (std::size_t i = 0; i < count; ++i) {
        packed.SetEnd(static_cast<int>(i), m_ends.Data()[first + i] - from);
    }
    std::memcpy(packed.Chars(), m_chars.Data() + from, to - from);
    return packed;
}

} // namespace toolkit
