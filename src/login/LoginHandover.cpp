// The login: the user check against the chosen backend's user table, and the hand-over to a new
// main window built for that user.

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "login/LoginTexts.h"
#include "login/Options.h"
#include "login/RegisterMenu.h"
#include "login/UserTable.h"
#include "platform/DataFolder.h"
#include "store/HexText.h"
#include "store/PasswordDigest.h"
#include "store/ProgramTexts.h"
#include "store/Schema.h"

namespace {

// A third command-line argument longer than this names the register to open.
constexpr std::size_t kMinOpenedTableArgument = 20;

void ShowLoginError(const TWinControl* owner, const char* text) {
    MessageBox(owner, text, "Error", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void TLoginForm::Button1Click(TObject* /*Sender*/) {
    Edit1->SetColor(clWindow);
    Button1->SetEnabled(false);
    CurUser = ArgUser.empty() ? ComboBox2->Text() : ArgUser;
    CurPswMd5 = ArgPswMd5.empty() ? PasswordDigest(Edit1->Text()) : ArgPswMd5;

    std::string storedDigest;
    std::string lastTable;
    if (!LookUpUser(storedDigest, lastTable)) {
        ReenableLogin();
        return;
    }
    if (CurPswMd5 != storedDigest) {
        CurPswMd5.clear();
        CurUser.clear();
        ShowLoginError(this, "Password is wrong.");
        Edit1->SetColor(clRed);
        if (Visible()) {
            Edit1->SetFocus();
        }
        ReenableLogin();
        return;
    }
    HandOver(lastTable);
}

void TLoginForm::HandOver(const std::string& lastTable) {
    Application->NewForm<mainForm>(this);
    Hide();
    try {
        if (!FillRegisterMenu()) {
            Show();
            ReenableLogin();
            return;
        }
        ApplyListFilters();
        mainForm->StatusBar1->Panels()->Items(1)->SetText(
            "Current user: " + CurUser + " / Database: " +
            std::string(IsMySQL ? login::kBridgeBackendItem : login::kLocalBackendItem));
        mainForm->CurTable = ArgTable.size() > kMinOpenedTableArgument ? ArgTable : lastTable;
        TIniFile ini(platform::OptionIniPath(DataDir));
        ini.WriteString(login::kOptionSection, login::kLastUserKey, CurUser);
        ini.WriteInteger(login::kOptionSection, login::kBackendKey, ComboBox1->ItemIndex());
        if (!mainForm->CurTable.empty()) {
            mainForm->OpenTROV(mainForm->CurTable);
        }
        mainForm->SetCaption(std::string(store::kProgramTitle));
        mainForm->Timer2->SetEnabled(true);
        ShowToolsForUser();
        mainForm->Show();
    } catch (const toolkit::ProcessExit&) {
        throw;
    } catch (...) {
        // The error goes on to the default error box; the login window comes back so that the
        // program is not left running with no window to use.
        Show();
        ReenableLogin();
        throw;
    }
}

bool TLoginForm::FillRegisterMenu() {
    if (IsMySQL) {
        if (!FillBridgeRegisterMenu()) {
            return false;
        }
    } else {
        FillLocalRegisterMenu();
    }
    login::AddFixedRegisterItems(*mainForm);
    return true;
}

bool TLoginForm::FillBridgeRegisterMenu() {
    BridgeQueryReply& rows = mainForm->XMLDocument1;
    if (!BridgeFor(mainForm).Query(
            store::kUserTable,
            store::SelectRegisterListSql(store::Dialect::Bridge, StrToHexStr(CurUser)), rows,
            "0302")) {
        return false;
    }
    try {
        for (std::size_t row = 0; row < rows.RowCount(); ++row) {
            login::AddRegisterItem(*mainForm, rows.Value(row, 0), rows.Value(row, 1));
        }
    } catch (const Exception&) {
        // A row that cannot become an item ends the register items.
    }
    return true;
}

void TLoginForm::FillLocalRegisterMenu() {
    TSQLiteDatabase db = SqliteOpenDatabase(mainForm->DbPath);
    if (!SqliteTableExists(db, store::kIndexTable)) {
        SqliteExecStatement(db, store::CreateIndexTableSql(store::Dialect::Local));
    }
    TSQLiteTable registers = SqliteQueryTable(
        db, store::SelectRegisterListSql(store::Dialect::Local, StrToHexStr(CurUser)));
    if (SqliteTableRowCount(registers) == 0) {
        return;
    }
    const int displayColumn = SqliteFieldIndex(registers, "PN");
    const int tableColumn = SqliteFieldIndex(registers, "TN");
    for (; !registers.Eof(); SqliteTableNext(registers)) {
        try {
            login::AddRegisterItem(*mainForm, SqliteFieldAsString(registers, displayColumn),
                                   SqliteFieldAsString(registers, tableColumn));
        } catch (const EConvertError&) {
            // A display name that does not decode: the register is left out.
        } catch (const EComponentError&) {
            // A table name that cannot name a menu item: the register is left out.
        }
    }
}

void TLoginForm::ApplyListFilters() {
    const TIniFile ini(platform::OptionIniPath(DataDir));
    const login::ListFilters filters = login::ReadListFilters(ini);
    mainForm->CheckBox4->SetChecked(filters.lastRecords);
    mainForm->Edit1->SetText(filters.lastRecordsCount);
    mainForm->CheckBox1->SetChecked(filters.lastDays);
    mainForm->Edit2->SetText(filters.lastDaysCount);
}

void TLoginForm::ShowToolsForUser() {
    mainForm->N5->SetVisible(false);
    mainForm->N16->SetVisible(false);
    if (IsMySQL) {
        mainForm->N21->SetVisible(true);
        mainForm->N9->SetVisible(false);
        mainForm->N10->SetVisible(false);
    } else {
        mainForm->N21->SetVisible(false);
    }
    const bool administrator = CurUser == store::kAdministratorName;
    mainForm->N5->SetVisible(administrator);
    mainForm->N16->SetVisible(!administrator);
}

void TLoginForm::ReenableLogin() {
    Button1->SetEnabled(true);
}

bool TLoginForm::LookUpUser(std::string& storedDigest, std::string& lastTable) {
    return IsMySQL ? LookUpBridgeUser(storedDigest, lastTable)
                   : LookUpLocalUser(storedDigest, lastTable);
}

bool TLoginForm::LookUpBridgeUser(std::string& storedDigest, std::string& lastTable) {
    const store::BridgeSession bridge = BridgeFor(this);
    const std::string userHex = StrToHexStr(CurUser);
    if (!bridge.Exec(store::kIndexTable, store::CreateIndexTableSql(store::Dialect::Bridge)) ||
        !bridge.Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge)) ||
        !bridge.Query(store::kUserTable, store::SelectUserSql(store::Dialect::Bridge, userHex),
                      XMLDocument1, "0301")) {
        return false;
    }
    if (XMLDocument1.RowCount() == 0) {
        if (CurUser != store::kAdministratorName) {
            ShowLoginError(this, "User does not exist.");
            return false;
        }
        const std::string defaultDigest = PasswordDigest(store::kDefaultAdministratorPassword);
        if (!bridge.Exec(store::kUserTable, store::InsertUserSql(userHex, defaultDigest))) {
            return false;
        }
        storedDigest = defaultDigest;
        lastTable.clear();
        return true;
    }
    storedDigest = XMLDocument1.ValueOrEmpty(0, 0);
    lastTable = XMLDocument1.ValueOrEmpty(0, 1);
    return true;
}

bool TLoginForm::LookUpLocalUser(std::string& storedDigest, std::string& lastTable) {
    TSQLiteDatabase db = SqliteOpenDatabase(LocalDbPath());
    if (!SqliteTableExists(db, store::kUserTable)) {
        SqliteExecStatement(db, store::CreateUserTableSql(store::Dialect::Local));
    }
    TSQLiteTable user =
        SqliteQueryTable(db, store::SelectUserSql(store::Dialect::Local, StrToHexStr(CurUser)));
    if (SqliteTableRowCount(user) == 0) {
        ShowLoginError(this, "User does not exist.");
        return false;
    }
    storedDigest = SqliteFieldAsString(user, SqliteFieldIndex(user, "Password"));
    lastTable = SqliteFieldAsString(user, SqliteFieldIndex(user, "X"));
    return true;
}
