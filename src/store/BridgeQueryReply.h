#pragma once

// The reply of a bridge query read as rows and columns by position: the document element holds
// one element per row, each row one element per selected column. Element names do not matter.
// The reply is read as a stream straight into one block of text and an index of column ends,
// so a reply takes little more memory than its own text.

#include "platform/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BridgeQueryReply {
    class Reader;

public:
    // Loads the reply text; false when it is not XML (the empty text included) or declares a
    // document type, and then the reply has no rows.
    bool Load(std::string_view replyText);

    // Load for a reply that arrives in pieces: each piece is read as it comes, so the reply
    // text is never held whole. The reply given is changed only by Finish.
    class Loader {
    public:
        // Is given each row as it ends, as a reply of that row alone (row 0), valid during the
        // call only.
        using RowSink = std::function<void(const BridgeQueryReply& row)>;

        // A reply in the bridge script's own form is read by a scanner of its own, and the XML
        // parser takes over where a reply leaves that form; ParserOnly leaves every reply to
        // the parser, which gives the same rows, values and answers (for comparing the two).
        enum class Reading { ScannerFirst, ParserOnly };

        Loader();
        // Hands each row to `rows` as soon as it ends and then drops its text, so that a reply
        // never holds more than one row; Finish then leaves `into` without rows. What `rows`
        // raises is raised again by Finish when the text is XML.
        explicit Loader(RowSink rows, Reading reading = Reading::ScannerFirst);
        ~Loader();
        Loader(const Loader&) = delete;
        Loader& operator=(const Loader&) = delete;

        // The next piece of the reply text; after a piece that is not XML the rest is ignored.
        void Feed(std::string_view piece);
        // Ends the text and moves the rows into `into`; as Load, false (and `into` without
        // rows) when the text was not XML.
        bool Finish(BridgeQueryReply& into);

    private:
        std::unique_ptr<BridgeQueryReply> m_rows;
        std::unique_ptr<Reader> m_reader;
    };

    // The most reply text one reader takes (it indexes column ends within it); longer text is
    // not XML.
    static constexpr std::size_t kMaxText = (std::size_t{1} << 30) - 1;

    std::size_t RowCount() const { return m_rowStart.empty() ? 0 : m_rowStart.size() - 1; }
    std::size_t ColumnCount(std::size_t row) const;
    // Whether the column holds text; an empty or self-closing element has no value.
    bool HasValue(std::size_t row, std::size_t column) const;
    // The column's text. A column without a value raises EVariantError with the framework's
    // text; a missing position or nested elements raise platform::EXmlError.
    std::string Value(std::size_t row, std::size_t column) const;
    // Value, or the empty text when the column has none.
    std::string ValueOrEmpty(std::size_t row, std::size_t column) const;
    // ValueOrEmpty without a copy, for reading every value of a large reply; valid while the
    // reply is neither loaded again nor destroyed.
    std::string_view ValueOrEmptyView(std::size_t row, std::size_t column) const;

private:
    // One column: where its text ends in m_text (it starts where the previous column's ends),
    // whether it holds text before any element, and whether it holds elements.
    static constexpr std::uint32_t kHasText = 1u << 30;
    static constexpr std::uint32_t kNested = 1u << 31;
    static constexpr std::uint32_t kEndMask = kHasText - 1;
    static_assert(kMaxText == kEndMask);

    std::uint32_t Column(std::size_t row, std::size_t column) const;
    std::size_t ColumnIndex(std::size_t row, std::size_t column) const;
    // The text of a column that has one (index: its ColumnIndex); EXmlError when it holds
    // elements.
    std::string_view TextAt(std::size_t row, std::size_t column, std::size_t index) const;
    void Clear();

    // Every column's text, program text, column after column.
    std::string m_text;
    std::vector<std::uint32_t> m_columns;
    // Row r spans m_columns[m_rowStart[r] .. m_rowStart[r + 1]).
    std::vector<std::uint32_t> m_rowStart;
};
