#pragma once

// The cells of one worksheet in memory: rows in order, each with its cells in column order.
// Values are kept as the file writes them (texts in UTF-8, numbers in their decimal form), so
// a sheet that is read and written again keeps every value exactly.

#include "platform/office/CellRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace office {

enum class CellKind : std::uint8_t {
    Blank,        // formatting only
    Text,         // its own text
    SharedText,   // value is the index into the workbook's shared strings, as in the file
    Number,       // value is the number as written ("12", "0.5", "1E+20")
    Boolean,      // "0" or "1"
    Error,        // "#N/A" ...
    FormulaText,  // a formula with a text result: value is the result
    FormulaOther, // a formula with a number, boolean or error result: value is the result
};

// A formula as read from the file: its <f> element and the cell's type attribute ("str", "b",
// "e" or empty for a number), written back unchanged.
struct Formula {
    std::string type;
    std::string xml;
};

struct Cell {
    int column = 1;
    std::uint32_t style = 0;
    CellKind kind = CellKind::Blank;
    std::string value;
    std::unique_ptr<Formula> formula;
};

struct Row {
    int number = 1;
    // The row's own format (s with customFormat), which new cells of the row take.
    std::uint32_t style = 0;
    bool hasStyle = false;
    // The row's other attributes as read (' ht="20" customHeight="1"'), written back unchanged.
    std::string attributes;
    std::vector<Cell> cells;

    Cell* Find(int column);
    Cell& At(int column); // made (with the row's format) when missing
    // Loading: a cell as the file lists it; SheetModel::FinishLoading puts the cells in order.
    void Append(Cell cell) { cells.push_back(std::move(cell)); }
};

class SheetModel {
public:
    Row* FindRow(int number);
    const Row* FindRow(int number) const;
    Row& RowAt(int number); // made when missing
    const Cell* Find(CellPos pos) const;
    Cell& At(CellPos pos); // made when missing

    // Loading: rows as the file lists them, then put in order once, rows or cells listed twice
    // merged (the later one wins), so a file that lists them backwards costs no more than one
    // in order.
    Row& AppendRow(int number);
    void FinishLoading();

    std::vector<Row>& Rows() { return m_rows; }
    const std::vector<Row>& Rows() const { return m_rows; }

    // The smallest rectangle holding every cell with a value or a format of its own; nothing
    // when the sheet has none (Excel then answers A1).
    bool UsedRect(CellRect& rect) const;

private:
    std::vector<Row> m_rows;
};

} // namespace office
