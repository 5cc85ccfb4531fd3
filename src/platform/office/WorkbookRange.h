#pragma once

// The workbook server's range object (and the font object of a range): what a sheet's Cells,
// Range, Rows, Columns and UsedRange hand out.

#include "platform/office/WorkbookObjects.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace office::workbook {

enum class Shape { Cells, Rows, Columns };

// The sheet a range or sheet object stands for; disconnected once its workbook closed.
struct SheetRef {
    std::shared_ptr<Application> app;
    std::shared_ptr<OpenBook> book;
    std::size_t index = 0;

    Worksheet& Sheet() const {
        app->CheckRunning();
        if (book->closed)
            Disconnected();
        return book->book->Sheet(index);
    }
    Workbook& Book() const { return *book->book; }
};

Variant MakeRange(const SheetRef& ref, CellRect rect, Shape shape = Shape::Cells);
// Cells(row, column) counted from the rectangle's first cell; Cells() the rectangle itself.
Variant CellsIn(const SheetRef& ref, const CellRect& rect, const DispatchArgs& args);
// The rectangle of `object` when it is a range object of the sheet `ref`; nothing otherwise.
std::optional<CellRect> RangeRectOn(const platform::IDispatch& object, const SheetRef& ref);

} // namespace office::workbook
