#include "store/BridgeQueryReply.h"

bool BridgeQueryReply::Load(std::string_view replyText) {
    m_cells.clear();
    m_rowStart.clear();
    if (!m_document.LoadXml(replyText))
        return false;
    // One pass builds the index, so reading row after row costs no walk from the start.
    m_rowStart.push_back(0);
    using platform::XmlElement;
    for (XmlElement row = m_document.DocumentElement().FirstChild(); !row.IsNull();
         row = row.NextSibling()) {
        for (XmlElement cell = row.FirstChild(); !cell.IsNull(); cell = cell.NextSibling())
            m_cells.push_back(cell);
        m_rowStart.push_back(m_cells.size());
    }
    return true;
}

std::size_t BridgeQueryReply::ColumnCount(std::size_t row) const {
    if (row >= RowCount())
        throw platform::EXmlError("The reply has no row " + std::to_string(row));
    return m_rowStart[row + 1] - m_rowStart[row];
}

const platform::XmlElement& BridgeQueryReply::Cell(std::size_t row, std::size_t column) const {
    if (column >= ColumnCount(row))
        throw platform::EXmlError("Row " + std::to_string(row) + " of the reply has no column " +
                                  std::to_string(column));
    return m_cells[m_rowStart[row] + column];
}

bool BridgeQueryReply::HasValue(std::size_t row, std::size_t column) const {
    return Cell(row, column).HasText();
}

std::string BridgeQueryReply::Value(std::size_t row, std::size_t column) const {
    return Cell(row, column).Text();
}

std::string BridgeQueryReply::ValueOrEmpty(std::size_t row, std::size_t column) const {
    const platform::XmlElement& cell = Cell(row, column);
    return cell.HasText() ? cell.Text() : std::string();
}
