// Export: the ticked rows of the list into a new workbook of the spreadsheet program, under a
// merged title and a bold row of field names, every value as text. The workbook is left open
// and visible for the user to save or print.

#include "browser/SpreadsheetServer.h"
#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "store/HexText.h"

#include <string>
#include <vector>

namespace {

using platform::Variant;

constexpr int kTitleRow = 1;
constexpr int kHeaderRow = 3;
constexpr int kFirstRecordRow = 4;

// Number format "@": the cell keeps the text as written, so 00123 and 2016-12-08 stay exactly
// as the list shows them.
void WriteTextCell(const Variant& server, int row, int column, std::string text) {
    const Variant cell = server.Get("Cells", {row, column});
    cell.Set("NumberFormatLocal", "@");
    cell.Set("Value", std::move(text));
}

class SheetExport {
public:
    SheetExport(TmainForm& form, Variant server) : m_form(form), m_server(std::move(server)) {}

    void Run(const std::vector<const TListItem*>& ticked) {
        m_server.Set("Visible", true);
        m_server.Get("WorkBooks").Call("Add");
        WriteTitle();
        WriteFieldNames();
        int row = kFirstRecordRow;
        for (const TListItem* item : ticked) {
            WriteRecord(row++, *item);
        }
    }

private:
    void WriteTitle() {
        const Variant title = m_server.Get("Cells", {kTitleRow, 1});
        title.Set("Value", m_form.Label1->Caption());
        title.Set("HorizontalAlignment", 3);
        title.Set("VerticalAlignment", 2);
        title.Get("Font").Set("size", 18);
        const Variant sheet = m_server.Get("ActiveSheet");
        const Variant last = sheet.Get("Cells", {kTitleRow, m_form.FieldCount});
        sheet.Get("Range", {sheet.Get("Cells", {kTitleRow, 1}), last}).Call("Merge");
    }

    void WriteFieldNames() {
        m_server.Get("Rows", {kHeaderRow}).Get("Font").Set("Bold", true);
        for (int c = 1; c <= m_form.FieldCount; ++c) {
            WriteTextCell(m_server, kHeaderRow, c,
                          HexStrToStr(m_form.FieldNames[static_cast<std::size_t>(c - 1)]));
        }
    }

    // Sub-item c - 1 of a list row is the text of field c; the record ID after them stays out.
    void WriteRecord(int row, const TListItem& item) {
        const TListSubItems& texts = *item.SubItems();
        for (int c = 1; c <= m_form.FieldCount; ++c) {
            WriteTextCell(m_server, row, c, std::string(texts[c - 1]));
        }
    }

    TmainForm& m_form;
    Variant m_server;
};

} // namespace

void TmainForm::Execl2Click(TObject* /*Sender*/) {
    if (CurTable.empty()) {
        return;
    }
    std::vector<const TListItem*> ticked;
    const TListItems& items = *ListView1->Items();
    for (int row = 0; row < items.Count(); ++row) {
        if (items[row]->Checked()) {
            ticked.push_back(items[row]);
        }
    }
    if (ticked.empty()) {
        ShowMessage("You have not selected any records. Please tick the records before proceeding "
                    "(Right-click select all/deselect).");
        return;
    }
    const platform::OfficeConnection spreadsheet = browser::ConnectSpreadsheetServer(TemplatePath);
    if (!spreadsheet) {
        ShowMessage(std::string(browser::kNoSpreadsheetProgram));
        return;
    }
    // Declared after the server, the waiting window goes first, also when an automation error
    // ends the export; the server is released after it and leaves the workbook to the user.
    const auto wait = browser::ShowWaitWindow(browser::WaitOperation::Export);
    SheetExport(*this, spreadsheet.server).Run(ticked);
}
