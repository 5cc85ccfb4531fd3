#pragma once

// The automation objects of the workbook server (internal to it): the application, its
// workbooks, sheets, ranges and fonts. Every object holds the application, so the server is
// released only when the last object obtained from it is.

#include "platform/Automation.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/OfficeText.h"
#include "platform/office/ServerObject.h"
#include "platform/office/Workbook.h"

#include <memory>
#include <string>
#include <vector>

namespace office::workbook {

using platform::DispatchArgs;
using platform::InvokeKind;
using platform::Variant;

// One open workbook and the name the server gave it.
struct OpenBook {
    std::unique_ptr<Workbook> book;
    std::string name;     // program text: "Book1", "report.xlsx"
    std::string baseName; // program text: the name output files start with
    bool closed = false;
};

class Application : public ServerApplication<Application> {
public:
    explicit Application(OfficeEnvironment environment);
    // A visible server that was not told to quit leaves its open workbooks to the user: each
    // is written to the output folder and opened with the desktop's spreadsheet program.
    ~Application() override;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override;

    // The active workbook; EOleError when none is open.
    std::shared_ptr<OpenBook> ActiveBook();
    std::shared_ptr<OpenBook> AddBook(const Variant* templatePath);
    std::shared_ptr<OpenBook> OpenFile(const Variant& path);
    void CloseBook(const std::shared_ptr<OpenBook>& book);
    void CloseAll();
    const std::vector<std::shared_ptr<OpenBook>>& Books() const { return m_books; }
    // The picture a paste puts in; nothing when the clipboard holds none.
    std::optional<office::ClipboardPicture> PastedPicture() const {
        return Environment().clipboardPicture ? Environment().clipboardPicture() : std::nullopt;
    }

private:
    Variant GetWorkbooks(const DispatchArgs& args);
    Variant GetActiveWorkbook(const DispatchArgs&);
    Variant GetActiveSheet(const DispatchArgs&);
    Variant GetSheets(const DispatchArgs& args);
    Variant ForwardToSheet(std::string_view member, const DispatchArgs& args);
    Variant GetCells(const DispatchArgs& args);
    Variant GetRange(const DispatchArgs& args);
    Variant GetRows(const DispatchArgs& args);
    Variant GetColumns(const DispatchArgs& args);
    Variant GetApplication(const DispatchArgs&);
    Variant Quit(const DispatchArgs&);

    std::vector<std::shared_ptr<OpenBook>> m_books;
    int m_nextBookNumber = 1;
};

// Objects made for a sheet (index into its workbook's sheets).
Variant MakeSheetObject(std::shared_ptr<Application> app, std::shared_ptr<OpenBook> book,
                        std::size_t sheet);
Variant MakeSheetsObject(std::shared_ptr<Application> app, std::shared_ptr<OpenBook> book);
Variant MakeWorkbookObject(std::shared_ptr<Application> app, std::shared_ptr<OpenBook> book);
// Cells(row, column) of a sheet, or all its cells without arguments.
Variant SheetCells(std::shared_ptr<Application> app, std::shared_ptr<OpenBook> book,
                   std::size_t sheet, const DispatchArgs& args);

// The sheet a collection call names: a 1-based number or a sheet name.
std::size_t SheetIndex(Workbook& book, const Variant& which);

} // namespace office::workbook
