#pragma once

// Cell addresses of a sheet: rows and columns counted from 1, written "A1" in the files.

#include <optional>
#include <string>
#include <string_view>

namespace office {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct CellPos {
    int row = 1;
    int column = 1;
};

// A rectangle of cells, corners included.
struct CellRect {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
    bool WholeRows() const { return left == 1 && right == kMaxColumns; }
};

// "A", "Z", "AA" ... for 1, 26, 27 ...
void AppendColumnName(std::string& out, int column);
// "B3" for row 3, column 2.
std::string CellName(CellPos pos);
// Reads "B3" or "$B$3" (letters in either case); nothing for anything else or out of bounds.
std::optional<CellPos> ParseCellName(std::string_view name);
// Reads "A1:C2" or a single cell; nothing for anything else.
std::optional<CellRect> ParseRangeName(std::string_view name);
std::string RangeName(const CellRect& rect);

} // namespace office
