// Import: the rows of a spreadsheet file below its header row become new records of the open
// register. A cell that cannot be stored refuses the import and adds nothing: every row is
// converted once before the first insert, and local inserts run in one transaction. No row's
// statement is kept after it ran, so an import holds one row at a time.
// Only the workbook the import opened is closed, and only a server it started is told to quit:
// a spreadsheet program that was running keeps the user's own workbooks.

#include "browser/SpreadsheetServer.h"
#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "store/Backend.h"
#include "store/BridgeNotice.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/RecordInsertSql.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"
#include "store/StoredDateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Variant;

constexpr std::string_view kFieldsDoNotMatch =
    "The document and the database fields do not match. Import failed!";

// The workbook the import opened, on the server it reached. Closing it (on every path) closes
// that workbook only; a server the import started quits, one that was running gets its
// visibility back.
class OpenedSheet {
public:
    OpenedSheet(platform::OfficeConnection connection, const std::string& fileName)
        : m_connection(std::move(connection)) {
        const Variant& server = m_connection.server;
        if (!m_connection.started) {
            m_wasVisible = server.Get("Visible").AsBool();
        }
        server.Set("Visible", false);
        try {
            m_workbook = server.Get("workBooks").Call("Open", {fileName});
            m_used = m_workbook.Get("WorkSheets", {1}).Get("UsedRange");
        } catch (...) {
            // No destructor runs for a sheet that never opened: the server is left as a
            // finished import leaves it before the error box shows.
            Close();
            throw;
        }
    }
    ~OpenedSheet() { Close(); }
    OpenedSheet(const OpenedSheet&) = delete;
    OpenedSheet& operator=(const OpenedSheet&) = delete;

    int ColumnCount() const {
        return static_cast<int>(m_used.Get("Columns").Get("Count").AsInteger());
    }
    int RowCount() const { return static_cast<int>(m_used.Get("Rows").Get("Count").AsInteger()); }
    // Rows and columns count from the used range's first cell, which is A1 for every sheet
    // whose first row and column hold something.
    std::string Text(int row, int column) const {
        return m_used.Get("Cells", {row, column}).Get("Value").AsString();
    }

    // Closing may itself fail (a server that went away); the import has nothing left to do
    // with it then.
    void Close() noexcept {
        if (!m_connection) {
            return;
        }
        try {
            m_used = {};
            if (m_workbook.IsObject()) {
                m_workbook.Call("Close", {}, {{"SaveChanges", false}});
            }
            m_workbook = {};
            if (m_connection.started) {
                m_connection.server.Call("Quit");
            } else {
                m_connection.server.Set("Visible", m_wasVisible);
            }
        } catch (const std::exception&) {
        }
        m_connection = {};
    }

private:
    platform::OfficeConnection m_connection;
    bool m_wasVisible = false;
    Variant m_workbook;
    Variant m_used;
};

class SheetImport {
public:
    explicit SheetImport(TmainForm& form) : m_form(form) {}

    void Run() {
        const std::optional<std::string> fileName = ChooseFile();
        if (!fileName) {
            return;
        }
        platform::OfficeConnection spreadsheet =
            browser::ConnectSpreadsheetServer(m_form.TemplatePath);
        if (!spreadsheet) {
            ShowMessage(std::string(browser::kNoSpreadsheetProgram));
            return;
        }
        // An open failure quits the server on the way out to the default error box.
        OpenedSheet sheet(std::move(spreadsheet), *fileName);
        const int rows = sheet.RowCount();
        const std::optional<int> header =
            sheet.ColumnCount() == m_form.FieldCount ? FindHeaderRow(sheet, rows) : std::nullopt;
        if (!header) {
            sheet.Close();
            ShowMessage(std::string(kFieldsDoNotMatch));
            return;
        }
        auto wait = browser::ShowWaitWindow(browser::WaitOperation::Import);
        TSQLiteDatabase db = SqliteOpenDatabase(m_form.DbPath);
        bool reached = true;
        try {
            reached = Insert(LoginForm->BackendFor(&m_form, db).Quietly(), sheet, *header, rows);
        } catch (...) {
            // The waiting window goes before the workbook closes and the error box shows.
            wait.reset();
            throw;
        }
        if (!reached) {
            wait.reset();
            sheet.Close();
            store::ShowNetworkError(&m_form);
            return;
        }
        // The workbook goes before the register is shown again, so that a large sheet and the
        // list that shows its rows are never held at once.
        sheet.Close();
        m_form.OpenTROV(m_form.CurTable);
    }

private:
    std::optional<std::string> ChooseFile() {
        TSaveDialog& dialog = *m_form.SaveDialog1;
        dialog.SetFileName("");
        dialog.SetFilter("Excel File|*.xls;*.xlsx");
        dialog.SetOptions(ofHideReadOnly | ofEnableSizing);
        if (!dialog.Execute() || dialog.FileName().empty()) {
            return std::nullopt;
        }
        return dialog.FileName();
    }

    // The first row whose last column holds the last field's name; the other headings do not
    // matter.
    std::optional<int> FindHeaderRow(const OpenedSheet& sheet, int rows) const {
        const int n = m_form.FieldCount;
        const std::string lastName =
            HexStrToStr(m_form.FieldNames[static_cast<std::size_t>(n - 1)]);
        for (int r = 1; r <= rows; ++r) {
            try {
                if (sheet.Text(r, n) == lastName) {
                    return r;
                }
            } catch (const platform::ETextNotHeld&) {
                // A text the program cannot hold is no field's name.
            }
        }
        return std::nullopt;
    }

    // Every row below the header, empty rows included, as its insert statement, handed to `run`
    // one after the other.
    template <class Run>
    void ForEachStatement(const OpenedSheet& sheet, int header, int rows, Run run) const {
        const std::size_t n = static_cast<std::size_t>(m_form.FieldCount);
        std::vector<std::string> values(n);
        for (int r = header + 1; r <= rows; ++r) {
            for (std::size_t c = 0; c < n; ++c) {
                values[c] = StoredValue(c, CellText(sheet, r, c));
            }
            if (!run(store::InsertStoredRecordSql(m_form.CurTable, m_form.FieldNames, values))) {
                return;
            }
        }
    }

    // The text of the cell of row r for field c. A character the program cannot hold refuses
    // the import: a "?" in its place would be stored as if the sheet held one.
    std::string CellText(const OpenedSheet& sheet, int r, std::size_t c) const {
        try {
            return sheet.Text(r, static_cast<int>(c) + 1);
        } catch (const platform::ETextNotHeld& unheld) {
            throw Exception("The character " + platform::CharacterName(unheld.Character()) +
                            " in row " + std::to_string(r) + ", field " +
                            HexStrToStr(m_form.FieldNames[c]) +
                            " cannot be stored. Import failed!");
        }
    }

    // Dates and times are read in the field's Format; an empty one stays empty, as an export
    // of an empty date writes it, so the program's own sheets import back.
    std::string StoredValue(std::size_t field, const std::string& text) const {
        const int model = m_form.FieldModels[field];
        if ((model == fmDate || model == fmTime) && text.empty()) {
            return {};
        }
        if (model == fmDate) {
            return ParseDateText(m_form.FieldFormats[field], text);
        }
        if (model == fmTime) {
            return ParseTimeText(m_form.FieldFormats[field], text);
        }
        return StrToHexStr(text);
    }

    // A refused sheet adds nothing: every row is converted once before the first insert, since
    // the bridge keeps no transaction (the local file's inserts run in one all the same). False
    // when the bridge could not be reached.
    bool Insert(const store::Backend& backend, const OpenedSheet& sheet, int header,
                int rows) const {
        ForEachStatement(sheet, header, rows, [](const std::string&) { return true; });
        store::Backend::Transaction transaction(backend);
        bool reached = true;
        ForEachStatement(sheet, header, rows, [&](const std::string& sql) {
            reached = backend.Exec("NONE", sql);
            return reached;
        });
        transaction.Commit();
        return reached;
    }

    TmainForm& m_form;
};

} // namespace

void TmainForm::Execl1Click(TObject* /*Sender*/) {
    if (CurTable.empty()) {
        return;
    }
    SheetImport(*this).Run();
}
