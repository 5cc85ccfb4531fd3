#pragma once

// The reply of a bridge query read as rows and columns by position: the document element holds
// one element per row, each row one element per selected column. Element names do not matter.

#include "platform/XmlDocument.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class BridgeQueryReply {
public:
    // Loads the reply text; false when it is not XML (the empty text included), and then the
    // reply has no rows.
    bool Load(std::string_view replyText);

    std::size_t RowCount() const { return m_rowStart.empty() ? 0 : m_rowStart.size() - 1; }
    std::size_t ColumnCount(std::size_t row) const;
    // Whether the column holds text; an empty or self-closing element has no value.
    bool HasValue(std::size_t row, std::size_t column) const;
    // The column's text. A column without a value raises EVariantError with the framework's
    // text; a missing position or nested elements raise platform::EXmlError.
    std::string Value(std::size_t row, std::size_t column) const;
    // Value, or the empty text when the column has none.
    std::string ValueOrEmpty(std::size_t row, std::size_t column) const;

    const platform::XmlDocument& Document() const { return m_document; }

private:
    const platform::XmlElement& Cell(std::size_t row, std::size_t column) const;

    platform::XmlDocument m_document;
    // Every column element of every row, row after row; row r spans
    // m_cells[m_rowStart[r] .. m_rowStart[r + 1]).
    std::vector<platform::XmlElement> m_cells;
    std::vector<std::size_t> m_rowStart;
};
