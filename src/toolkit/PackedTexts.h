#pragma once

// A handful of texts kept in one heap block: the count, where each text ends, then the
// characters one after another. A list row's sub-items live in one such block, so a register of
// 100 000 rows costs one allocation per row instead of one per cell.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// Gathers the texts of one row, reused from row to row. A text is written straight into
// Buffer() (by appending) and closed with EndText().
class TextRow {
public:
    void Clear() {
        m_chars.clear();
        m_ends.clear();
    }
    std::string& Buffer() { return m_chars; }
    void EndText() {
        // Inline: a list fills millions of texts. Rows stay far below the limit of their ends.
        if (m_chars.size() > std::numeric_limits<std::uint32_t>::max()) {
            TooLong();
        }
        m_ends.push_back(static_cast<std::uint32_t>(m_chars.size()));
    }
    void Add(std::string_view text) {
        m_chars.append(text);
        EndText();
    }
    int Count() const { return static_cast<int>(m_ends.size()); }
    std::string_view Text(int index) const;

private:
    friend class PackedTexts;
    [[noreturn]] static void TooLong();
    std::string m_chars;
    std::vector<std::uint32_t> m_ends; // where each text ends in m_chars
};

class PackedTexts {
public:
    PackedTexts() = default;
    explicit PackedTexts(const TextRow& row);

    int Count() const;
    // A view into the block: valid until the texts change. index must be below Count().
    std::string_view Text(int index) const;

    // Each rebuilds the block; index must be a valid position (Insert: up to Count()).
    void Replace(int index, std::string_view text);
    void Insert(int index, std::string_view text);
    void Erase(int index);

private:
    // The texts [0, index), then `inserted`, then the texts from index + removed on.
    void Splice(int index, int removed, std::span<const std::string_view> inserted);
    void Pack(std::span<const std::string_view> texts);
    // A block for count texts of chars characters in all, its count written.
    void Allocate(std::size_t count, std::size_t chars);
    std::uint32_t End(int index) const;
    void SetEnd(int index, std::uint32_t end);
    std::size_t CharsOffset() const;
    const char* Chars() const;
    char* Chars();

    std::unique_ptr<std::byte[]> m_block;
};

} // namespace toolkit
