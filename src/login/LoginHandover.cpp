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
            std::string(login::BackendItem(BackendFor(this, mainForm->DbPath).Dialect())));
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
    const store::Backend backend = BackendFor(mainForm, mainForm->DbPath);
    if (!backend.CreateTables(store::RegisterMenuTables(backend.Dialect()))) {
        return false;
    }
    bool ended = false;
    const auto addItem = [&](const store::QueryRow& row) {
        if (ended) {
            return;
        }
        try {
            login::AddRegisterItem(*mainForm, row.Value(0), row.Value(1));
        } catch (const Exception& error) {
            // Seen to differ: the bridge's menu ends at a row that cannot become an item.
            if (backend.IsBridge()) {
                ended = true;
                return;
            }
            // The local file's rows go on when a display name does not decode or a table name
            // cannot name a menu item; any other error reaches the default error box.
            if (dynamic_cast<const EConvertError*>(&error) == nullptr &&
                dynamic_cast<const EComponentError*>(&error) == nullptr) {
                throw;
            }
        }
    };
    if (!backend.ForEachRow(store::kUserTable,
                            store::SelectRegisterListSql(backend.Dialect(), StrToHexStr(CurUser)),
                            {"PN", "TN"}, "ErrCode:0302", &mainForm->XMLDocument1, addItem)) {
        return false;
    }
    login::AddFixedRegisterItems(*mainForm);
    return true;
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
    // Seen to differ: no backup of the server's data here, but the bridge's preview cache.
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
    const store::Backend backend = BackendFor(this, LocalDbPath());
    const std::string userHex = StrToHexStr(CurUser);
    if (!backend.CreateTables(store::UserCheckTables(backend.Dialect()))) {
        return false;
    }
    const std::optional<store::QueryRows> user =
        backend.Query(store::kUserTable, store::SelectUserSql(backend.Dialect(), userHex),
                      {"Password", "X"}, "ErrCode:0301", &XMLDocument1);
    if (!user) {
        return false;
    }
    if (user->empty()) {
        // Seen to differ: the server writes a lost Administrator row again and lets them in.
        if (!backend.IsBridge() || CurUser != store::kAdministratorName) {
            ShowLoginError(this, "User does not exist.");
            return false;
        }
        const std::string defaultDigest = PasswordDigest(store::kDefaultAdministratorPassword);
        if (!backend.Exec(store::kUserTable, store::InsertUserSql(userHex, defaultDigest))) {
            return false;
        }
        storedDigest = defaultDigest;
        lastTable.clear();
        return true;
    }
    storedDigest = user->front()[0];
    lastTable = user->front()[1];
    return true;
}
