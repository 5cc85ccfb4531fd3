// The login: the user check against the chosen backend's user table, and the hand-over to a new
// main window built for that user.

#include "login/Login.h"
#include "login/UserTable.h"
#include "store/Bridge.h"
#include "store/HexText.h"
#include "store/PasswordDigest.h"
#include "store/Schema.h"

namespace {

void ShowNetworkError(const TWinControl* owner) {
    MessageBox(owner, "Could not access network location.", "Network error",
               MB_OK | MB_ICONEXCLAMATION);
}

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
}

void TLoginForm::ReenableLogin() {
    Button1->SetEnabled(true);
}

bool TLoginForm::LookUpUser(std::string& storedDigest, std::string& lastTable) {
    return IsMySQL ? LookUpBridgeUser(storedDigest, lastTable)
                   : LookUpLocalUser(storedDigest, lastTable);
}

bool TLoginForm::LookUpBridgeUser(std::string& storedDigest, std::string& lastTable) {
    const std::string userHex = StrToHexStr(CurUser);
    auto exec = [this](std::string_view dbtable, const std::string& sql) {
        if (BridgeExecSql(PhpSqlUrl, actExec, dbtable, sql) == store::kBridgeFailed) {
            ShowNetworkError(this);
            return false;
        }
        return true;
    };
    if (!exec(store::kIndexTable, store::CreateIndexTableSql(store::Dialect::Bridge)) ||
        !exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge))) {
        return false;
    }
    const std::string reply = BridgeExecSql(PhpSqlUrl, actQuery, store::kUserTable,
                                            login::SelectPasswordAndLastTableSql(userHex));
    if (reply == store::kBridgeFailed) {
        ShowNetworkError(this);
        return false;
    }
    if (!XMLDocument1.Load(reply)) {
        ShowMessage("ErrCode:0301");
        return false;
    }
    if (XMLDocument1.RowCount() == 0) {
        if (CurUser != store::kAdministratorName) {
            ShowLoginError(this, "User does not exist.");
            return false;
        }
        const std::string defaultDigest = PasswordDigest(store::kDefaultAdministratorPassword);
        if (!exec(store::kUserTable, store::InsertUserSql(userHex, defaultDigest))) {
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
    TSQLiteTable user = SqliteQueryTable(db, login::SelectLocalUserSql(StrToHexStr(CurUser)));
    if (SqliteTableRowCount(user) == 0) {
        ShowLoginError(this, "User does not exist.");
        return false;
    }
    storedDigest = SqliteFieldAsString(user, SqliteFieldIndex(user, "Password"));
    lastTable = SqliteFieldAsString(user, SqliteFieldIndex(user, "X"));
    return true;
}
