#include "platform/office/CellRef.h"

#include <algorithm>

namespace office {

void AppendColumnName(std::string& out, int column) {
    char letters[4];
    int count = 0;
    while (column > 0 && count < 4) {
        const int digit = (column - 1) % 26;
        letters[count++] = static_cast<char>('A' + digit);
        column = (column - 1) / 26;
    }
    while (count > 0) {
        out.push_back(letters[--count]);
    }
}

std::string CellName(CellPos pos) {
    std::string name;
    AppendColumnName(name, pos.column);
    name += std::to_string(pos.row);
    return name;
}

std::optional<CellPos> ParseCellName(std::string_view name) {
    std::size_t i = 0;
    if (i < name.size() && name[i] == '$')
        ++i;
    long column = 0;
    const std::size_t lettersStart = i;
    for (; i < name.size(); ++i) {
        const char c = name[i];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        if (upper < 'A' || upper > 'Z')
            break;
        column = column * 26 + (upper - 'A' + 1);
        if (column > kMaxColumns)
            return std::nullopt;
    }
    if (i == lettersStart)
        return std::nullopt;
    if (i < name.size() && name[i] == '$')
        ++i;
    long row = 0;
    const std::size_t digitsStart = i;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        row = row * 10 + (name[i] - '0');
        if (row > kMaxRows)
            return std::nullopt;
    }
    if (i == digitsStart || i != name.size() || row == 0)
        return std::nullopt;
    return CellPos{static_cast<int>(row), static_cast<int>(column)};
}

std::optional<CellRect> ParseRangeName(std::string_view name) {
    const std::size_t colon = name.find(':');
    const auto first = ParseCellName(name.substr(0, colon));
    const auto second =
        colon == std::string_view::npos ? first : ParseCellName(name.substr(colon + 1));
    if (!first || !second)
        return std::nullopt;
    return CellRect{std::min(first->row, second->row), std::min(first->column, second->column),
                    std::max(first->row, second->row), std::max(first->column, second->column)};
}

std::string RangeName(const CellRect& rect) {
    std::string name = CellName({rect.top, rect.left});
    if (rect.bottom != rect.top || rect.right != rect.left) {
        name += ":" + CellName({rect.bottom, rect.right});
    }
    return name;
}

} // namespace office
