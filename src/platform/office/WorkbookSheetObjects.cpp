// The workbook server's sheet object.

#include "platform/office/WorkbookRange.h"

#include <algorithm>

namespace office::workbook {

using platform::EOleError;
using platform::MemberTable;

namespace {

class SheetObject : public platform::IDispatch {
public:
    explicit SheetObject(SheetRef ref) : m_ref(std::move(ref)) {}

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<SheetObject> table{
            {"Cells", {&SheetObject::GetCells, nullptr}},
            {"Range", {&SheetObject::GetRange, nullptr}},
            {"Rows", {&SheetObject::GetRows, nullptr}},
            {"Columns", {&SheetObject::GetColumns, nullptr}},
            {"UsedRange", {&SheetObject::GetUsedRange, nullptr}},
            {"Select", {&SheetObject::Select, nullptr}},
            {"Activate", {&SheetObject::Select, nullptr}},
            {"Paste", {&SheetObject::Paste, nullptr}},
            {"Name", {&SheetObject::GetName, nullptr}},
            {"Index", {&SheetObject::GetIndex, nullptr}},
        };
        m_ref.Sheet();
        return table.Invoke(*this, member, kind, args);
    }

private:
    Variant Whole() { return MakeRange(m_ref, {1, 1, kMaxRows, kMaxColumns}); }
    Variant GetCells(const DispatchArgs& args) {
        return CellsIn(m_ref, {1, 1, kMaxRows, kMaxColumns}, args);
    }
    Variant GetRange(const DispatchArgs& args);
    Variant GetRows(const DispatchArgs& args) {
        return Whole().AsObject()->Invoke("Rows", InvokeKind::Call, args);
    }
    Variant GetColumns(const DispatchArgs& args) {
        return Whole().AsObject()->Invoke("Columns", InvokeKind::Call, args);
    }
    Variant GetUsedRange(const DispatchArgs&) {
        CellRect used;
        if (!m_ref.Sheet().cells.UsedRect(used))
            used = {1, 1, 1, 1};
        return MakeRange(m_ref, used);
    }
    Variant Select(const DispatchArgs&) {
        m_ref.Book().SetActiveSheet(m_ref.index);
        return {};
    }
    Variant Paste(const DispatchArgs&);
    Variant GetName(const DispatchArgs&) { return FromDocumentText(m_ref.Sheet().name); }
    Variant GetIndex(const DispatchArgs&) { return static_cast<std::int64_t>(m_ref.index + 1); }

    SheetRef m_ref;
};

// Range(cell1, cell2) with two range objects or addresses, or Range("A1:B2").
CellRect RectOf(const Variant& which, const SheetRef& ref) {
    if (which.IsObject()) {
        const std::optional<CellRect> rect = RangeRectOn(*which.AsObject(), ref);
        if (!rect)
            throw EOleError("Method 'Range' of object '_Worksheet' failed");
        return *rect;
    }
    const auto rect = ParseRangeName(which.AsString());
    if (!rect)
        throw EOleError("Method 'Range' of object '_Worksheet' failed");
    return *rect;
}

Variant SheetObject::GetRange(const DispatchArgs& args) {
    const CellRect first = RectOf(args.Require(0, "Cell1", "Range"), m_ref);
    const Variant* second = args.Find(1, "Cell2");
    if (!second)
        return MakeRange(m_ref, first);
    const CellRect last = RectOf(*second, m_ref);
    return MakeRange(m_ref,
                     {std::min(first.top, last.top), std::min(first.left, last.left),
                      std::max(first.bottom, last.bottom), std::max(first.right, last.right)});
}

// The clipboard's picture lands with its top left corner at the sheet's active cell.
Variant SheetObject::Paste(const DispatchArgs&) {
    Worksheet& sheet = m_ref.Sheet();
    const auto picture = m_ref.app->PastedPicture();
    if (!picture || picture->png.empty() || picture->width <= 0 || picture->height <= 0)
        throw EOleError("Paste method of Worksheet class failed");
    m_ref.Book().AddPicture(m_ref.index, sheet.activeCell, picture->png, picture->width,
                            picture->height);
    return {};
}

} // namespace

Variant SheetCells(std::shared_ptr<Application> app, std::shared_ptr<OpenBook> book,
                   std::size_t sheet, const DispatchArgs& args) {
    const SheetRef ref{std::move(app), std::move(book), sheet};
    ref.Sheet();
    return CellsIn(ref, {1, 1, kMaxRows, kMaxColumns}, args);
}

Variant MakeSheetObject(std::shared_ptr<Application> app, std::shared_ptr<OpenBook> book,
                        std::size_t sheet) {
    return Variant(std::make_shared<SheetObject>(SheetRef{std::move(app), std::move(book), sheet}));
}

} // namespace office::workbook
