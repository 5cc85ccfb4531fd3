// Reading a binary .xls workbook through libfreexl: each sheet's values into a new workbook,
// texts and numbers as they are, dates and times as their text.

#include "platform/Automation.h"
#include "platform/Paths.h"
#include "platform/office/Workbook.h"

#include <freexl.h>

namespace office {
namespace {

struct XlsClose {
    void operator()(const void* handle) const { freexl_close(const_cast<void*>(handle)); }
};

} // namespace

std::unique_ptr<Workbook> Workbook::FromXls(const std::filesystem::path& file) {
    const void* raw = nullptr;
    if (freexl_open(file.c_str(), &raw) != FREEXL_OK || raw == nullptr) {
        if (raw)
            freexl_close(const_cast<void*>(raw));
        throw platform::EOleError("'" + platform::ProgramPath(file) +
                                  "' is not a valid office file");
    }
    const std::unique_ptr<const void, XlsClose> handle(raw);
    unsigned int sheetCount = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        throw platform::EOleError("'" + platform::ProgramPath(file) + "' holds no sheet");

    auto book = Blank();
    for (unsigned short s = 0; s < sheetCount; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(raw, s, &name);
        const std::string sheetName = name ? name : "Sheet" + std::to_string(s + 1);
        if (s == 0)
            book->RenameSheet(0, sheetName);
        else
            book->AddSheet(sheetName);
        if (freexl_select_active_worksheet(raw, s) != FREEXL_OK)
            continue;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
            continue;
        SheetModel& cells = book->Sheet(s).cells;
        for (unsigned int r = 0; r < rows && r < static_cast<unsigned>(kMaxRows); ++r) {
            for (unsigned short c = 0; c < columns && c < kMaxColumns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(raw, r, c, &value) != FREEXL_OK)
                    continue;
                const CellPos pos{static_cast<int>(r) + 1, static_cast<int>(c) + 1};
                switch (value.type) {
                case FREEXL_CELL_INT:
                    book->SetNumber(cells.At(pos), std::to_string(value.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    book->SetNumber(cells.At(pos),
                                    platform::Variant(value.value.double_value).AsString());
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    book->SetText(cells.At(pos),
                                  value.value.text_value ? value.value.text_value : "");
                    break;
                default:
                    break;
                }
            }
        }
    }
    return book;
}

} // namespace office
