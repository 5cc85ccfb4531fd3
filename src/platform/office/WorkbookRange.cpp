// The workbook server's range and font objects.

#include "platform/office/WorkbookRange.h"

#include "platform/DateTime.h"
#include "platform/TextBytes.h"

#include <algorithm>
#include <charconv>

namespace office::workbook {

using platform::EOleError;
using platform::MemberTable;

namespace {

// A number Excel would read back exactly as typed: no leading zeros, no trailing fraction
// zeros, no exponent, at most 15 significant digits. Anything else typed stays text.
bool IsPlainNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const std::size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0'))
        return false;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0 || text[i - 1] == '0')
            return false;
    }
    const std::size_t significant = (text[intStart] == '0' ? 0 : intDigits) + fracDigits;
    return i == text.size() && significant <= 15;
}

const char* HorizontalName(std::int64_t value) {
    switch (value) {
    case 1:
        return "general";
    case 2:
    case -4131:
        return "left";
    case 3:
    case -4108:
        return "center";
    case 4:
    case -4152:
        return "right";
    case 5:
        return "fill";
    case 6:
    case -4130:
        return "justify";
    case 7:
        return "centerContinuous";
    case -4117:
        return "distributed";
    default:
        return nullptr;
    }
}

const char* VerticalName(std::int64_t value) {
    switch (value) {
    case 1:
    case -4160:
        return "top";
    case 2:
    case -4108:
        return "center";
    case 3:
    case -4107:
        return "bottom";
    case 4:
    case -4130:
        return "justify";
    case 5:
    case -4117:
        return "distributed";
    default:
        return nullptr;
    }
}

std::int64_t AlignmentValue(const std::string& name, bool horizontal) {
    for (std::int64_t v = 1; v <= 7; ++v) {
        const char* known = horizontal ? HorizontalName(v) : VerticalName(v);
        if (known && name == known)
            return v;
    }
    return 1;
}

// Whether the text occurs in the cell text, letters compared in either case when asked.
std::size_t FindText(std::string_view text, std::string_view what, std::size_t from,
                     bool matchCase) {
    if (matchCase)
        return text.find(what, from);
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        if (platform::EqualsNoCase(text.substr(i, what.size()), what))
            return i;
    }
    return std::string_view::npos;
}

class FontObject : public platform::IDispatch {
public:
    FontObject(SheetRef ref, CellRect rect) : m_ref(std::move(ref)), m_rect(rect) {}

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<FontObject> table{
            {"Bold", {&FontObject::GetBold, &FontObject::PutBold}},
            {"Size", {&FontObject::GetSize, &FontObject::PutSize}},
        };
        return table.Invoke(*this, member, kind, args);
    }

private:
    std::uint32_t TopLeftStyle() const;
    Variant GetBold(const DispatchArgs&) { return m_ref.Book().Styles().IsBold(TopLeftStyle()); }
    void PutBold(const DispatchArgs&, const Variant& value);
    Variant GetSize(const DispatchArgs&) { return m_ref.Book().Styles().FontSize(TopLeftStyle()); }
    void PutSize(const DispatchArgs&, const Variant& value);

    SheetRef m_ref;
    CellRect m_rect;
};

// Gives every cell of the rectangle the change. Whole rows also change the rows' own format,
// so cells written into them later take it; ranges too large to hold change only the cells
// that exist.
void ApplyStyle(const SheetRef& ref, const CellRect& rect, const StyleChange& change) {
    Worksheet& sheet = ref.Sheet();
    StyleTable& styles = ref.Book().Styles();
    const long long area = static_cast<long long>(rect.bottom - rect.top + 1) *
                           static_cast<long long>(rect.right - rect.left + 1);
    if (rect.WholeRows() && rect.bottom - rect.top < 1000) {
        for (int r = rect.top; r <= rect.bottom; ++r) {
            Row& row = sheet.cells.RowAt(r);
            row.style = styles.Derive(row.hasStyle ? row.style : 0, change);
            row.hasStyle = true;
            for (Cell& cell : row.cells)
                cell.style = styles.Derive(cell.style, change);
        }
        return;
    }
    if (area > 100000) {
        for (Row& row : sheet.cells.Rows()) {
            if (row.number < rect.top || row.number > rect.bottom)
                continue;
            for (Cell& cell : row.cells) {
                if (cell.column >= rect.left && cell.column <= rect.right)
                    cell.style = styles.Derive(cell.style, change);
            }
        }
        return;
    }
    for (int r = rect.top; r <= rect.bottom; ++r) {
        Row& row = sheet.cells.RowAt(r);
        for (int c = rect.left; c <= rect.right; ++c) {
            Cell& cell = row.At(c);
            cell.style = styles.Derive(cell.style, change);
        }
    }
}

std::uint32_t FontObject::TopLeftStyle() const {
    const Cell* cell = m_ref.Sheet().cells.Find({m_rect.top, m_rect.left});
    if (cell)
        return cell->style;
    const Row* row = m_ref.Sheet().cells.FindRow(m_rect.top);
    return row && row->hasStyle ? row->style : 0;
}

void FontObject::PutBold(const DispatchArgs&, const Variant& value) {
    ApplyStyle(m_ref, m_rect, {StyleChange::Kind::Bold, value.AsBool() ? "1" : "0"});
}

void FontObject::PutSize(const DispatchArgs&, const Variant& value) {
    const double size = value.AsDouble();
    if (!(size >= 1 && size <= 409))
        throw EOleError("Unable to set the Size property of the Font class");
    ApplyStyle(m_ref, m_rect, {StyleChange::Kind::FontSize, Variant(size).AsString()});
}

class RangeObject : public platform::IDispatch {
public:
    RangeObject(SheetRef ref, CellRect rect, Shape shape)
        : m_ref(std::move(ref)), m_rect(rect), m_shape(shape) {}

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<RangeObject> table{
            {"Value", {&RangeObject::GetValue, &RangeObject::PutValue}},
            {"Value2", {&RangeObject::GetValue, &RangeObject::PutValue}},
            {"Text", {&RangeObject::GetText, nullptr}},
            {"NumberFormatLocal", {&RangeObject::GetNumberFormat, &RangeObject::PutNumberFormat}},
            {"NumberFormat", {&RangeObject::GetNumberFormat, &RangeObject::PutNumberFormat}},
            {"HorizontalAlignment", {&RangeObject::GetHorizontal, &RangeObject::PutHorizontal}},
            {"VerticalAlignment", {&RangeObject::GetVertical, &RangeObject::PutVertical}},
            {"Font", {&RangeObject::GetFont, nullptr}},
            {"Merge", {&RangeObject::Merge, nullptr}},
            {"Rows", {&RangeObject::GetRows, nullptr}},
            {"Columns", {&RangeObject::GetColumns, nullptr}},
            {"Count", {&RangeObject::GetCount, nullptr}},
            {"Row", {&RangeObject::GetRow, nullptr}},
            {"Column", {&RangeObject::GetColumn, nullptr}},
            {"Cells", {&RangeObject::GetCells, nullptr}},
            {"Item", {&RangeObject::GetCells, nullptr}},
            {"Replace", {&RangeObject::Replace, nullptr}},
            {"Select", {&RangeObject::Select, nullptr}},
            {"Activate", {&RangeObject::Select, nullptr}},
            {"Address", {&RangeObject::GetAddress, nullptr}},
        };
        return table.Invoke(*this, member, kind, args);
    }

    const CellRect& Rect() const { return m_rect; }
    const SheetRef& Ref() const { return m_ref; }

private:
    const Cell* TopLeft() const { return m_ref.Sheet().cells.Find({m_rect.top, m_rect.left}); }

    Variant GetValue(const DispatchArgs&);
    void PutValue(const DispatchArgs&, const Variant& value);
    Variant GetText(const DispatchArgs&);
    Variant GetNumberFormat(const DispatchArgs&) {
        const Cell* cell = TopLeft();
        return FromDocumentText(m_ref.Book().Styles().NumberFormat(cell ? cell->style : 0));
    }
    void PutNumberFormat(const DispatchArgs&, const Variant& value) {
        ApplyStyle(m_ref, m_rect,
                   {StyleChange::Kind::NumberFormat, ToDocumentText(value.AsString())});
    }
    Variant GetHorizontal(const DispatchArgs&) { return Alignment("horizontal", true); }
    void PutHorizontal(const DispatchArgs&, const Variant& value) {
        const char* name = HorizontalName(value.AsInteger());
        if (!name)
            throw EOleError("Unable to set the HorizontalAlignment property of the Range class");
        ApplyStyle(m_ref, m_rect, {StyleChange::Kind::HorizontalAlignment, name});
    }
    Variant GetVertical(const DispatchArgs&) { return Alignment("vertical", false); }
    void PutVertical(const DispatchArgs&, const Variant& value) {
        const char* name = VerticalName(value.AsInteger());
        if (!name)
            throw EOleError("Unable to set the VerticalAlignment property of the Range class");
        ApplyStyle(m_ref, m_rect, {StyleChange::Kind::VerticalAlignment, name});
    }
    Variant Alignment(const char* which, bool horizontal) {
        const Cell* cell = TopLeft();
        const std::string name = m_ref.Book().Styles().Alignment(cell ? cell->style : 0, which);
        return static_cast<std::int64_t>(name.empty() ? 1 : AlignmentValue(name, horizontal));
    }
    Variant GetFont(const DispatchArgs&) {
        m_ref.Sheet();
        return Variant(std::make_shared<FontObject>(m_ref, m_rect));
    }
    Variant Merge(const DispatchArgs&);
    Variant GetRows(const DispatchArgs& args) { return Part(args, Shape::Rows); }
    Variant GetColumns(const DispatchArgs& args) { return Part(args, Shape::Columns); }
    Variant Part(const DispatchArgs& args, Shape shape);
    Variant GetCount(const DispatchArgs&) {
        const long long rows = m_rect.bottom - m_rect.top + 1;
        const long long columns = m_rect.right - m_rect.left + 1;
        switch (m_shape) {
        case Shape::Rows:
            return static_cast<std::int64_t>(rows);
        case Shape::Columns:
            return static_cast<std::int64_t>(columns);
        case Shape::Cells:
            break;
        }
        return static_cast<std::int64_t>(rows * columns);
    }
    Variant GetRow(const DispatchArgs&) { return m_rect.top; }
    Variant GetColumn(const DispatchArgs&) { return m_rect.left; }
    Variant GetCells(const DispatchArgs& args);
    Variant Replace(const DispatchArgs& args);
    Variant Select(const DispatchArgs&) {
        Worksheet& sheet = m_ref.Sheet();
        m_ref.Book().SetActiveSheet(m_ref.index);
        sheet.activeCell = {m_rect.top, m_rect.left};
        return true;
    }
    Variant GetAddress(const DispatchArgs&) {
        std::string address;
        for (const CellPos pos :
             {CellPos{m_rect.top, m_rect.left}, CellPos{m_rect.bottom, m_rect.right}}) {
            if (!address.empty()) {
                if (m_rect.top == m_rect.bottom && m_rect.left == m_rect.right)
                    break;
                address += ':';
            }
            address += '$';
            AppendColumnName(address, pos.column);
            address += '$' + std::to_string(pos.row);
        }
        return address;
    }

    SheetRef m_ref;
    CellRect m_rect;
    Shape m_shape;
};

Variant RangeObject::GetValue(const DispatchArgs&) {
    const Cell* cell = TopLeft();
    if (!cell)
        return {};
    const Workbook& book = m_ref.Book();
    switch (cell->kind) {
    case CellKind::Blank:
        return {};
    case CellKind::Text:
    case CellKind::SharedText:
    case CellKind::FormulaText:
    case CellKind::Error:
        return FromDocumentText(book.CellText(*cell));
    case CellKind::Boolean:
        return cell->value == "1";
    case CellKind::Number:
    case CellKind::FormulaOther:
        break;
    }
    if (cell->formula && cell->formula->type == "b")
        return cell->value == "1";
    if (cell->formula && cell->formula->type == "e")
        return cell->value;
    double number = 0;
    const auto [ptr, ec] =
        std::from_chars(cell->value.data(), cell->value.data() + cell->value.size(), number);
    if (ec != std::errc())
        return FromDocumentText(cell->value);
    // A date cell gives its date (and time of day, when it has one), which reads as their text in
    // the program's forms. A time typed alone is a number below 1 in a time style: it reads as
    // the time of day alone.
    const StyleTable::DateParts shown = m_ref.Book().Styles().DatePartsOf(cell->style);
    if (shown.dateOrTime && number >= 0 && number < 2958466) {
        if (number >= 1)
            return FormatDateTime("c", number);
        if (shown.timeOfDay)
            return FormatDateTime("tt", number);
    }
    return number;
}

void RangeObject::PutValue(const DispatchArgs&, const Variant& value) {
    Worksheet& sheet = m_ref.Sheet();
    Workbook& book = m_ref.Book();
    if (static_cast<long long>(m_rect.bottom - m_rect.top + 1) * (m_rect.right - m_rect.left + 1) >
        1000000)
        throw EOleError("Unable to set the Value property of the Range class");
    for (int r = m_rect.top; r <= m_rect.bottom; ++r) {
        Row& row = sheet.cells.RowAt(r);
        for (int c = m_rect.left; c <= m_rect.right; ++c) {
            Cell& cell = row.At(c);
            switch (value.GetKind()) {
            case Variant::Kind::Empty:
                cell.kind = CellKind::Blank;
                cell.value.clear();
                cell.formula.reset();
                break;
            case Variant::Kind::Bool:
                book.SetNumber(cell, value.AsBool() ? "1" : "0");
                cell.kind = CellKind::Boolean;
                break;
            case Variant::Kind::Integer:
                book.SetNumber(cell, std::to_string(value.AsInteger()));
                break;
            case Variant::Kind::Double:
                book.SetNumber(cell, Variant(value.AsDouble()).AsString());
                break;
            case Variant::Kind::String: {
                std::string text = ToDocumentText(value.AsString());
                // A text-formatted cell keeps what is typed; elsewhere a plain number is read
                // as a number, and everything else (dates included) stays text.
                if (!book.Styles().IsTextStyle(cell.style) && IsPlainNumber(text))
                    book.SetNumber(cell, std::move(text));
                else
                    book.SetText(cell, std::move(text));
                break;
            }
            case Variant::Kind::Dispatch:
                throw EOleError("Type mismatch");
            }
        }
    }
}

Variant RangeObject::GetText(const DispatchArgs& args) {
    const Variant value = GetValue(args);
    return value.AsString();
}

Variant RangeObject::Merge(const DispatchArgs&) {
    Worksheet& sheet = m_ref.Sheet();
    // The merged area shows the first cell's value; the others are cleared, and merges the new
    // one covers are absorbed into it.
    for (Row& row : sheet.cells.Rows()) {
        if (row.number < m_rect.top || row.number > m_rect.bottom)
            continue;
        for (Cell& cell : row.cells) {
            if (cell.column < m_rect.left || cell.column > m_rect.right ||
                (row.number == m_rect.top && cell.column == m_rect.left))
                continue;
            cell.kind = CellKind::Blank;
            cell.value.clear();
            cell.formula.reset();
        }
    }
    std::erase_if(sheet.merges, [&](const CellRect& m) {
        return m.top >= m_rect.top && m.bottom <= m_rect.bottom && m.left >= m_rect.left &&
               m.right <= m_rect.right;
    });
    // A single cell is merged already; a merge of one cell would make the file need repair.
    if (m_rect.top != m_rect.bottom || m_rect.left != m_rect.right)
        sheet.merges.push_back(m_rect);
    return {};
}

Variant RangeObject::Part(const DispatchArgs& args, Shape shape) {
    m_ref.Sheet();
    const Variant* which = args.Find(0, "Index");
    if (!which)
        return MakeRange(m_ref, m_rect, shape);
    const auto n = which->AsInteger();
    CellRect part = m_rect;
    if (shape == Shape::Rows) {
        if (n < 1 || n > m_rect.bottom - m_rect.top + 1)
            throw EOleError("Subscript out of range");
        part.top = part.bottom = m_rect.top + static_cast<int>(n) - 1;
    } else {
        if (n < 1 || n > m_rect.right - m_rect.left + 1)
            throw EOleError("Subscript out of range");
        part.left = part.right = m_rect.left + static_cast<int>(n) - 1;
    }
    return MakeRange(m_ref, part, shape);
}

Variant RangeObject::GetCells(const DispatchArgs& args) {
    return CellsIn(m_ref, m_rect, args);
}

// Replaces What by Replacement in every text cell of the range (LookAt 1: whole cells only;
// MatchCase false: letters in either case). A changed cell gets a text of its own and stays
// text, whatever the replacement looks like.
Variant RangeObject::Replace(const DispatchArgs& args) {
    Worksheet& sheet = m_ref.Sheet();
    Workbook& book = m_ref.Book();
    const std::string what = ToDocumentText(args.Require(0, "What", "Replace").AsString());
    const std::string replacement =
        ToDocumentText(args.Require(1, "Replacement", "Replace").AsString());
    const Variant* lookAt = args.Find(2, "LookAt");
    const Variant* matchCase = args.Find(4, "MatchCase");
    const bool whole = lookAt && lookAt->AsInteger() == 1;
    const bool exact = matchCase && matchCase->AsBool();
    if (what.empty())
        return false;
    bool any = false;
    for (Row& row : sheet.cells.Rows()) {
        if (row.number < m_rect.top || row.number > m_rect.bottom)
            continue;
        for (Cell& cell : row.cells) {
            if (cell.column < m_rect.left || cell.column > m_rect.right ||
                (cell.kind != CellKind::Text && cell.kind != CellKind::SharedText))
                continue;
            const std::string& text = book.CellText(cell);
            if (whole) {
                if (exact ? text == what : platform::EqualsNoCase(text, what)) {
                    book.SetText(cell, replacement);
                    any = true;
                }
                continue;
            }
            std::size_t found = FindText(text, what, 0, exact);
            if (found == std::string::npos)
                continue;
            std::string result;
            std::size_t from = 0;
            while (found != std::string::npos) {
                result.append(text, from, found - from);
                result += replacement;
                from = found + what.size();
                found = FindText(text, what, from, exact);
            }
            result.append(text, from, std::string::npos);
            book.SetText(cell, std::move(result));
            any = true;
        }
    }
    return any;
}

} // namespace

Variant MakeRange(const SheetRef& ref, CellRect rect, Shape shape) {
    return Variant(std::make_shared<RangeObject>(ref, rect, shape));
}

Variant CellsIn(const SheetRef& ref, const CellRect& rect, const DispatchArgs& args) {
    ref.Sheet();
    const Variant* row = args.Find(0, "RowIndex");
    if (!row)
        return MakeRange(ref, rect);
    const Variant* column = args.Find(1, "ColumnIndex");
    const auto r = rect.top + row->AsInteger() - 1;
    const auto c = rect.left + (column ? column->AsInteger() : 1) - 1;
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxColumns)
        throw EOleError("Application-defined or object-defined error");
    const CellPos pos{static_cast<int>(r), static_cast<int>(c)};
    return MakeRange(ref, {pos.row, pos.column, pos.row, pos.column});
}

std::optional<CellRect> RangeRectOn(const platform::IDispatch& object, const SheetRef& ref) {
    const auto* range = dynamic_cast<const RangeObject*>(&object);
    if (!range || range->Ref().book != ref.book || range->Ref().index != ref.index)
        return std::nullopt;
    return range->Rect();
}

} // namespace office::workbook
