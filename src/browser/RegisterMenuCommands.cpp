// The register menu: switching to another register, starting the table designer for a new or
// the open register, and deleting the open register with its rights rows. Before anything but
// a delete the column widths of the open register are saved.

#include "browser/MainCommands.h"
#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "store/BridgeNotice.h"
#include "store/HexText.h"
#include "store/RemovalSql.h"
#include "store/SQLiteDatabase.h"
#include "toolkit/Delay.h"
#include "toolkit/Questions.h"
#include "users/ReBackUp.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kNewItem = "newPop";
constexpr std::string_view kModifyItem = "editPop";
constexpr std::string_view kDeleteItem = "delPop";
// The table name the designer takes for "a new register".
constexpr std::string_view kNewRegisterArgument = "A";

const ReBackUpTexts& DeleteConfirmation() {
    static const ReBackUpTexts texts{
        "Confirm delete",
        "Only the administrator has permission             ",
        "to delete the database tables.             ",
        "The current table will be empty.             ",
        "Please confirm!             ",
    };
    return texts;
}

// Removes a register from the backend: its index row, its field definitions, its records, then
// its row in every user's rights table. Each step answers false after a handled bridge failure;
// errors of the local database are raised.
class RegisterRemoval {
public:
    RegisterRemoval(TmainForm& form, TSQLiteDatabase& db)
        : m_form(form), m_table(form.CurTable), m_backend(LoginForm->BackendFor(&form, db)) {}

    bool Run() { return RemoveTables() && RemoveRights(); }

private:
    // The bridge's requests for these statements name no table of their own.
    static constexpr std::string_view kNoTable = "NONE";

    bool Exec(const std::string& sql) { return m_backend.Exec(kNoTable, sql); }

    bool RemoveTables() {
        return Exec(store::DeleteRegisterIndexSql(m_table)) && Exec(store::DropTableSql(m_table)) &&
               Exec(store::DropTableSql(store::RecordsTableName(m_table)));
    }

    bool RemoveRights() {
        const std::optional<store::QueryRows> users =
            m_backend.Query(store::kUserTable, store::SelectUsersSql(m_backend.Dialect()), {"User"},
                            "ErrCode:0405", &m_form.XMLDocument1);
        if (!users) {
            return false;
        }
        for (const std::vector<std::string>& user : *users) {
            const std::string name = HexStrToStr(user.front());
            if (name == store::kAdministratorName) {
                continue;
            }
            const std::string userHex = StrToHexStr(name);
            // A user who was never given rights has no table to clean; on the bridge a
            // statement on a missing table fails, and would stop the clean-up half-way.
            const std::optional<bool> hasRights =
                m_backend.TableExists(store::RightsTableName(userHex));
            if (!hasRights) {
                return false;
            }
            if (!*hasRights) {
                continue;
            }
            if (!Exec(store::DeleteRightSql(userHex, m_table))) {
                return false;
            }
        }
        return true;
    }

    TmainForm& m_form;
    const std::string m_table;
    const store::Backend m_backend;
};

} // namespace

void TmainForm::myMenuItemClick(TObject* Sender) {
    const std::string item = static_cast<TMenuItem*>(Sender)->Name();
    if (item == kDeleteItem) {
        DeleteOpenRegister();
        return;
    }
    if (!CurTable.empty() && !SaveWidthsBeforeMenuCommand()) {
        return;
    }
    if (item == kNewItem) {
        StartDesigner(std::string(kNewRegisterArgument));
    } else if (item == kModifyItem) {
        StartDesigner(CurTable.empty() ? std::string(kNewRegisterArgument) : CurTable);
    } else {
        const auto wait = browser::ShowWaitWindow(browser::WaitOperation::SwitchRegister);
        CurTable = item;
        OpenTROV(CurTable);
    }
}

bool TmainForm::SaveWidthsBeforeMenuCommand() {
    bool saved = false;
    {
        const auto wait = browser::ShowWaitWindow(browser::WaitOperation::SaveSettings);
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
        saved = browser::SaveColumnWidths(*this, LoginForm->BackendFor(this, db), CurTable);
        if (saved) {
            DelayMs(200);
        }
    }
    if (!saved) {
        store::ShowNetworkError(this);
    }
    return saved;
}

void TmainForm::StartDesigner(const std::string& tableArgument) {
    const std::string designer = platform::SiblingProgram("Mirtel.exe");
    const std::vector<std::string> arguments{LoginForm->CurUser, LoginForm->CurPswMd5,
                                             tableArgument, platform::ExecutableFileName()};
    if (!platform::StartProgram(designer, arguments)) {
        // Without the designer the user keeps working here instead of losing the program.
        toolkit::ShowErrorBox(this, "The table designer could not be started: " + designer);
        return;
    }
    ExitProcess(0);
}

void TmainForm::DeleteOpenRegister() {
    // With no register open there is nothing to delete.
    if (CurTable.empty()) {
        return;
    }
    if (!ConfirmAsAdministrator(this, &DeleteConfirmation())) {
        return;
    }
    if (!toolkit::AskYesNo(this, "Are you sure you want to clear the data?", "Confirm delete")) {
        return;
    }
    ListView1->Items()->Clear();
    ListView1->Columns()->Clear();
    TListColumn* number = ListView1->Columns()->Add();
    number->SetCaption("No.");
    number->SetWidth(50);
    Label1->SetCaption("The table name display here");

    bool removed = false;
    std::exception_ptr failure;
    try {
        const auto wait = browser::ShowWaitWindow(browser::WaitOperation::DeleteRegister);
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
        removed = RegisterRemoval(*this, db).Run();
        if (removed) {
            LoginForm->BackendFor(this, db).ForgetAllPreviews(
                LoginForm->AttachmentPlaceOf(DbPath, CurTable));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!removed) {
        // What is left of the register is shown again, and later commands find the list
        // columns of its fields; a local error is shown after that.
        browser::ReloadOpenRegister(*this);
        if (failure) {
            std::rethrow_exception(failure);
        }
        return;
    }
    TMenuItem* menu = PopupMenu4->Items();
    for (int index = 0; index < menu->Count(); ++index) {
        if (menu->Items(index)->Name() == CurTable) {
            menu->Delete(index);
            break;
        }
    }
    CurTable.clear();
    FieldCount = 0;
}
