#include "platform/office/SheetModel.h"

#include <algorithm>

namespace office {
namespace {

template <class Items, class Key> auto LowerBound(Items& items, int key, Key keyOf) {
    // Cells and rows are mostly added in order: try the end first.
    if (items.empty() || keyOf(items.back()) < key)
        return items.end();
    return std::lower_bound(items.begin(), items.end(), key,
                            [&](const auto& item, int k) { return keyOf(item) < k; });
}

} // namespace

Cell* Row::Find(int column) {
    auto it = LowerBound(cells, column, [](const Cell& c) { return c.column; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

Cell& Row::At(int column) {
    auto it = LowerBound(cells, column, [](const Cell& c) { return c.column; });
    if (it != cells.end() && it->column == column)
        return *it;
    Cell cell;
    cell.column = column;
    cell.style = hasStyle ? style : 0;
    return *cells.insert(it, std::move(cell));
}

Row* SheetModel::FindRow(int number) {
    auto it = LowerBound(m_rows, number, [](const Row& r) { return r.number; });
    return it != m_rows.end() && it->number == number ? &*it : nullptr;
}

const Row* SheetModel::FindRow(int number) const {
    return const_cast<SheetModel*>(this)->FindRow(number);
}

Row& SheetModel::RowAt(int number) {
    auto it = LowerBound(m_rows, number, [](const Row& r) { return r.number; });
    if (it != m_rows.end() && it->number == number)
        return *it;
    Row row;
    row.number = number;
    return *m_rows.insert(it, std::move(row));
}

Row& SheetModel::AppendRow(int number) {
    Row& row = m_rows.emplace_back();
    row.number = number;
    return row;
}

namespace {

// Sorts by key (a stable sort, so of two equal keys the later stays later) and keeps one item
// per key, merging each later item into the one kept.
template <class Item, class Key, class Merge>
void SortAndMerge(std::vector<Item>& items, Key keyOf, Merge merge) {
    const auto before = [&](const Item& a, const Item& b) { return keyOf(a) < keyOf(b); };
    const auto outOfOrder = [&](const Item& a, const Item& b) { return keyOf(a) >= keyOf(b); };
    if (std::adjacent_find(items.begin(), items.end(), outOfOrder) == items.end())
        return;
    std::stable_sort(items.begin(), items.end(), before);
    std::size_t kept = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (keyOf(items[i]) == keyOf(items[kept]))
            merge(items[kept], std::move(items[i]));
        else if (++kept != i)
            items[kept] = std::move(items[i]);
    }
    items.resize(kept + 1);
}

} // namespace

void SheetModel::FinishLoading() {
    const auto cellColumn = [](const Cell& c) { return c.column; };
    const auto replaceCell = [](Cell& kept, Cell&& later) { kept = std::move(later); };
    SortAndMerge(
        m_rows, [](const Row& r) { return r.number; },
        [](Row& kept, Row&& later) {
            for (Cell& cell : later.cells)
                kept.cells.push_back(std::move(cell));
            if (later.hasStyle) {
                kept.hasStyle = true;
                kept.style = later.style;
            }
            kept.attributes = std::move(later.attributes);
        });
    for (Row& row : m_rows)
        SortAndMerge(row.cells, cellColumn, replaceCell);
}

const Cell* SheetModel::Find(CellPos pos) const {
    Row* row = const_cast<SheetModel*>(this)->FindRow(pos.row);
    return row ? row->Find(pos.column) : nullptr;
}

Cell& SheetModel::At(CellPos pos) {
    return RowAt(pos.row).At(pos.column);
}

bool SheetModel::UsedRect(CellRect& rect) const {
    bool any = false;
    for (const Row& row : m_rows) {
        for (const Cell& cell : row.cells) {
            if (cell.kind == CellKind::Blank && cell.style == 0)
                continue;
            if (!any) {
                rect = {row.number, cell.column, row.number, cell.column};
                any = true;
            }
            rect.top = std::min(rect.top, row.number);
            rect.bottom = std::max(rect.bottom, row.number);
            rect.left = std::min(rect.left, cell.column);
            rect.right = std::max(rect.right, cell.column);
        }
    }
    return any;
}

} // namespace office
