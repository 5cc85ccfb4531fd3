#pragma once

// A handful of texts kept in one heap block: the count, where each text ends, then the
// characters one after another, as a list row's sub-items are kept once the row is an item of
// its own; and the rows of a whole load kept the same way in one growing block, so a register
// of 100 000 rows costs a handful of allocations.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

class PackedRows;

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
    friend class PackedRows;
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
    friend class PackedRows;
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

// Elements appended at the end of one block grown by doubling with realloc, which moves a large
// block by remapping its pages rather than copying them.
template <class Element> class GrowingArray {
public:
    GrowingArray() = default;
    GrowingArray(GrowingArray&& other) noexcept
        : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        return *this;
    }
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    ~GrowingArray() = default;

    std::size_t Size() const { return m_size; }
    const Element* Data() const { return m_data.get(); }
    void Push(Element element) {
        if (m_size == m_capacity) {
            Grow(m_size + 1);
        }
        m_data.get()[m_size++] = element;
    }
    // Room for `more` elements after the last one; Keep counts those written.
    Element* Room(std::size_t more) {
        if (m_capacity - m_size < more) {
            Grow(m_size + more);
        }
        return m_data.get() + m_size;
    }
    void Keep(std::size_t count) { m_size += count; }
    // Forgets the elements from `size` on; the room stays.
    void Truncate(std::size_t size) { m_size = size < m_size ? size : m_size; }
    // Gives back the room past the last element.
    void Trim() { Resize(m_size); }

private:
    struct Free {
        void operator()(Element* data) const { std::free(data); }
    };
    void Grow(std::size_t least) {
        std::size_t capacity = m_capacity < 64 ? 64 : m_capacity;
        while (capacity < least) {
            capacity *= 2;
        }
        Resize(capacity);
    }
    void Resize(std::size_t capacity);

    std::unique_ptr<Element, Free> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// The rows of one load, each a handful of texts, in three blocks for them all: the characters
// one after another, where each text ends, and where each row's texts begin.
class PackedRows {
public:
    // A new last row with the texts of `row`.
    void Add(const TextRow& row);

    // A new last row written straight into the blocks: BeginRow, then each text written (Room
    // and Keep, or Append) and closed with EndText, then EndRow. DropRow forgets a row begun
    // and not ended. Inline: a list writes millions of texts.
    void BeginRow() {
        m_rowChars = m_chars.Size();
        m_rowTexts = m_ends.Size();
    }
    // Room for `more` characters of the text being written; Keep counts those written.
    char* Room(std::size_t more) { return m_chars.Room(more); }
    void Keep(std::size_t count) { m_chars.Keep(count); }
    void Append(std::string_view text) {
        if (!text.empty()) {
            std::memcpy(Room(text.size()), text.data(), text.size());
            Keep(text.size());
        }
    }
    void EndText() {
        // Every end is a 32-bit offset into the one block of characters.
        if (m_chars.Size() > std::numeric_limits<std::uint32_t>::max()) {
            TooLong();
        }
        m_ends.Push(static_cast<std::uint32_t>(m_chars.Size()));
    }
    void EndRow() {
        if (m_rowTexts > std::numeric_limits<std::uint32_t>::max()) {
            TooLong();
        }
        m_firstTexts.Push(static_cast<std::uint32_t>(m_rowTexts));
    }
    void DropRow() {
        m_chars.Truncate(m_rowChars);
        m_ends.Truncate(m_rowTexts);
    }

    // Gives back the room the blocks grew past the last row.
    void Trim();

    int Count() const { return static_cast<int>(m_firstTexts.Size()); }
    int TextCount(int row) const { return static_cast<int>(FirstText(row + 1) - FirstText(row)); }
    // A view into the block: valid while the rows are. index must be below TextCount(row).
    std::string_view Text(int row, int index) const {
        const std::size_t text = FirstText(row) + static_cast<std::size_t>(index);
        const std::uint32_t start = text == 0 ? 0 : m_ends.Data()[text - 1];
        return {m_chars.Data() + start, m_ends.Data()[text] - start};
    }
    // The row's texts in a block of their own.
    PackedTexts Packed(int row) const;

private:
    [[noreturn]] static void TooLong();
    std::size_t FirstText(int row) const {
        const auto r = static_cast<std::size_t>(row);
        return r < m_firstTexts.Size() ? m_firstTexts.Data()[r] : m_ends.Size();
    }

    GrowingArray<char> m_chars;
    GrowingArray<std::uint32_t> m_ends;       // where each text ends in m_chars
    GrowingArray<std::uint32_t> m_firstTexts; // each row's first text in m_ends
    // Where the row being written began.
    std::size_t m_rowChars = 0;
    std::size_t m_rowTexts = 0;
};

} // namespace toolkit
