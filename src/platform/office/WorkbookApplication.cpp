// The workbook server's application object and its collections: Workbooks, a Workbook,
// Sheets/Worksheets.

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/TextBytes.h"
#include "platform/office/OfficeConvert.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/ServerObject.h"
#include "platform/office/WorkbookObjects.h"

#include <algorithm>

namespace office::workbook {

using platform::EOleError;
using platform::MemberTable;

namespace {

// The file name without folder and extension, as program text.
std::string BaseName(const std::filesystem::path& file) {
    return platform::ProgramPath(file.stem());
}

std::filesystem::path RequireNativePath(const Variant& path) {
    const std::string text = path.AsString();
    const auto native = platform::NativePath(text);
    if (!native || text.empty())
        throw EOleError("'" + text + "' could not be found");
    return *native;
}

// A workbook a template names: .xlsx-family files are read as they are; binary spreadsheet
// formats go through the converter.
std::unique_ptr<Workbook> LoadTemplate(const std::filesystem::path& file) {
    return LoadTemplatePackage(file, {".xlsx", ".xltx", ".xlsm", ".xltm"}, "xlsx", &Workbook::Load);
}

class WorkbooksObject : public ServerObject<WorkbooksObject, Application> {
public:
    using ServerObject::ServerObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<WorkbooksObject> table{
            {"Add", {&WorkbooksObject::Add, nullptr}},
            {"Open", {&WorkbooksObject::Open, nullptr}},
            {"Close", {&WorkbooksObject::Close, nullptr}},
            {"Count", {&WorkbooksObject::Count, nullptr}},
            {"Item", {&WorkbooksObject::Item, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant Add(const DispatchArgs& args) {
        return MakeWorkbookObject(App(), App()->AddBook(args.Find(0, "Template")));
    }
    Variant Open(const DispatchArgs& args) {
        return MakeWorkbookObject(App(), App()->OpenFile(args.Require(0, "Filename", "Open")));
    }
    Variant Close(const DispatchArgs&) {
        App()->CloseAll();
        return {};
    }
    Variant Count(const DispatchArgs&) { return static_cast<int>(App()->Books().size()); }
    Variant Item(const DispatchArgs& args) {
        const Variant& which = args.Require(0, "Index", "Item");
        const auto& books = App()->Books();
        if (which.GetKind() == Variant::Kind::String) {
            for (const auto& book : books) {
                if (platform::EqualsNoCase(book->name, which.AsString()))
                    return MakeWorkbookObject(App(), book);
            }
        } else {
            const auto index = which.AsInteger();
            if (index >= 1 && static_cast<std::size_t>(index) <= books.size())
                return MakeWorkbookObject(App(), books[static_cast<std::size_t>(index - 1)]);
        }
        throw EOleError("Subscript out of range");
    }
};

class WorkbookObject : public OpenFileObject<WorkbookObject, Application, OpenBook> {
public:
    using OpenFileObject::OpenFileObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<WorkbookObject> table{
            {"Sheets", {&WorkbookObject::GetSheets, nullptr}},
            {"Worksheets", {&WorkbookObject::GetSheets, nullptr}},
            {"ActiveSheet", {&WorkbookObject::GetActiveSheet, nullptr}},
            {"Close", {&WorkbookObject::Close, nullptr}},
            {"Name", {&WorkbookObject::GetName, nullptr}},
            {"SaveAs", {&WorkbookObject::SaveAs, nullptr}},
            {"Activate", {&WorkbookObject::Activate, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant GetSheets(const DispatchArgs& args) {
        if (const Variant* which = args.Find(0, "Index"))
            return MakeSheetObject(App(), Opened(), SheetIndex(*Opened()->book, *which));
        return MakeSheetsObject(App(), Opened());
    }
    Variant GetActiveSheet(const DispatchArgs&) {
        return MakeSheetObject(App(), Opened(), Opened()->book->ActiveSheet());
    }
    // The workbook closes without saving: automation callers that want it kept save it first.
    Variant Close(const DispatchArgs&) {
        App()->CloseBook(Opened());
        return {};
    }
    Variant GetName(const DispatchArgs&) { return Opened()->name; }
    // Writes a copy to a new file; an existing file is left alone (automation error).
    Variant SaveAs(const DispatchArgs& args) {
        const auto file = RequireNativePath(args.Require(0, "Filename", "SaveAs"));
        if (std::filesystem::exists(file))
            throw EOleError("'" + platform::ProgramPath(file) + "' already exists");
        Opened()->book->Save(file);
        return {};
    }
    Variant Activate(const DispatchArgs&) { return {}; }
};

class SheetsObject : public OpenFileObject<SheetsObject, Application, OpenBook> {
public:
    using OpenFileObject::OpenFileObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<SheetsObject> table{
            {"Count", {&SheetsObject::Count, nullptr}},
            {"Item", {&SheetsObject::Item, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant Count(const DispatchArgs&) { return static_cast<int>(Opened()->book->Sheets().size()); }
    Variant Item(const DispatchArgs& args) {
        return MakeSheetObject(App(), Opened(),
                               SheetIndex(*Opened()->book, args.Require(0, "Index", "Item")));
    }
};

} // namespace

std::size_t SheetIndex(Workbook& book, const Variant& which) {
    if (which.GetKind() == Variant::Kind::String) {
        const std::string name = ToDocumentText(which.AsString());
        for (std::size_t i = 0; i < book.Sheets().size(); ++i) {
            if (platform::EqualsNoCase(book.Sheets()[i].name, name))
                return i;
        }
    } else {
        const auto index = which.AsInteger();
        if (index >= 1 && static_cast<std::size_t>(index) <= book.Sheets().size())
            return static_cast<std::size_t>(index - 1);
    }
    throw EOleError("Subscript out of range");
}

Variant MakeSheetsObject(std::shared_ptr<Application> app, std::shared_ptr<OpenBook> book) {
    return Variant(std::make_shared<SheetsObject>(std::move(app), std::move(book)));
}

Variant MakeWorkbookObject(std::shared_ptr<Application> app, std::shared_ptr<OpenBook> book) {
    return Variant(std::make_shared<WorkbookObject>(std::move(app), std::move(book)));
}

Application::Application(OfficeEnvironment environment)
    : ServerApplication(std::move(environment)) {
}

Application::~Application() {
    SaveForUserOnRelease("xlsx", [this](const SaveOpenFile& save) {
        for (const auto& book : m_books)
            save(book->baseName,
                 [&](const std::filesystem::path& file) { book->book->Save(file); });
    });
}

std::shared_ptr<OpenBook> Application::ActiveBook() {
    if (m_books.empty())
        throw EOleError("No workbook is open");
    return m_books.back();
}

std::shared_ptr<OpenBook> Application::AddBook(const Variant* templatePath) {
    auto book = std::make_shared<OpenBook>();
    if (templatePath && !templatePath->IsEmpty()) {
        const auto file = RequireNativePath(*templatePath);
        book->book = LoadTemplate(file);
        book->baseName = BaseName(file);
        book->name = book->baseName + std::to_string(m_nextBookNumber++);
    } else {
        book->book = Workbook::Blank();
        book->name = "Book" + std::to_string(m_nextBookNumber++);
        book->baseName = book->name;
    }
    m_books.push_back(book);
    return book;
}

std::shared_ptr<OpenBook> Application::OpenFile(const Variant& path) {
    const auto file = RequireNativePath(path);
    if (!std::filesystem::is_regular_file(file))
        throw EOleError("'" + path.AsString() + "' could not be found");
    auto book = std::make_shared<OpenBook>();
    book->book = Workbook::Load(file);
    book->name = platform::ProgramPath(file.filename());
    book->baseName = BaseName(file);
    m_books.push_back(book);
    return book;
}

void Application::CloseBook(const std::shared_ptr<OpenBook>& book) {
    book->closed = true;
    std::erase(m_books, book);
}

void Application::CloseAll() {
    for (const auto& book : m_books)
        book->closed = true;
    m_books.clear();
}

Variant Application::Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) {
    static const MemberTable<Application> table{
        {"Visible", {&Application::GetVisible, &Application::PutVisible}},
        {"DisplayAlerts", {&Application::GetDisplayAlerts, &Application::PutDisplayAlerts}},
        {"Workbooks", {&Application::GetWorkbooks, nullptr}},
        {"ActiveWorkbook", {&Application::GetActiveWorkbook, nullptr}},
        {"ActiveSheet", {&Application::GetActiveSheet, nullptr}},
        {"Sheets", {&Application::GetSheets, nullptr}},
        {"Worksheets", {&Application::GetSheets, nullptr}},
        {"Cells", {&Application::GetCells, nullptr}},
        {"Range", {&Application::GetRange, nullptr}},
        {"Rows", {&Application::GetRows, nullptr}},
        {"Columns", {&Application::GetColumns, nullptr}},
        {"Application", {&Application::GetApplication, nullptr}},
        {"Quit", {&Application::Quit, nullptr}},
    };
    CheckRunning();
    return table.Invoke(*this, member, kind, args);
}

Variant Application::GetWorkbooks(const DispatchArgs& args) {
    if (const Variant* which = args.Find(0, "Index"))
        return Variant(std::make_shared<WorkbooksObject>(Self())).Get("Item", {*which});
    return Variant(std::make_shared<WorkbooksObject>(Self()));
}
Variant Application::GetActiveWorkbook(const DispatchArgs&) {
    return MakeWorkbookObject(Self(), ActiveBook());
}
Variant Application::GetActiveSheet(const DispatchArgs&) {
    auto book = ActiveBook();
    const std::size_t active = book->book->ActiveSheet();
    return MakeSheetObject(Self(), std::move(book), active);
}
Variant Application::GetSheets(const DispatchArgs& args) {
    auto book = ActiveBook();
    if (const Variant* which = args.Find(0, "Index")) {
        const std::size_t index = SheetIndex(*book->book, *which);
        return MakeSheetObject(Self(), std::move(book), index);
    }
    return MakeSheetsObject(Self(), std::move(book));
}

// Cells, Range, Rows and Columns of the application are those of the active sheet.
Variant Application::ForwardToSheet(std::string_view member, const DispatchArgs& args) {
    return GetActiveSheet({}).AsObject()->Invoke(member, InvokeKind::Call, args);
}
// The most frequent call of all: straight to the cell, without a sheet object in between.
Variant Application::GetCells(const DispatchArgs& args) {
    auto book = ActiveBook();
    const std::size_t active = book->book->ActiveSheet();
    return SheetCells(Self(), std::move(book), active, args);
}
Variant Application::GetRange(const DispatchArgs& args) {
    return ForwardToSheet("Range", args);
}
Variant Application::GetRows(const DispatchArgs& args) {
    return ForwardToSheet("Rows", args);
}
Variant Application::GetColumns(const DispatchArgs& args) {
    return ForwardToSheet("Columns", args);
}
Variant Application::GetApplication(const DispatchArgs&) {
    return Variant(Self());
}

// Quitting discards the open workbooks: callers that keep a workbook save it first.
Variant Application::Quit(const DispatchArgs&) {
    CloseAll();
    MarkQuit();
    return {};
}

} // namespace office::workbook

namespace office {

void RegisterWorkbookServers(platform::ServerRegistry& registry,
                             const OfficeEnvironment& environment) {
    for (const char* progId : {"Excel.Application", "Ket.Application"}) {
        registry.Register(
            progId, [environment] { return std::make_shared<workbook::Application>(environment); });
    }
}

} // namespace office
