#include "users/UserCreater.h"

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/BridgeSession.h"
#include "store/HexText.h"
#include "store/PasswordDigest.h"
#include "store/SQLiteDatabase.h"
#include "store/SQLiteTransaction.h"
#include "store/Schema.h"
#include "store/UserAdminSql.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Placement.h"
#include "users/DialogChecks.h"
#include "users/ReBackUp.h"

#include <algorithm>
#include <optional>
#include <set>

TUserCreaterForm* UserCreaterForm = nullptr;

namespace {

using toolkit::Place;

constexpr std::string_view kCreateCaption = "Create user";

TEdit* PasswordEdit(TForm* form, TWinControl* parent, const std::string& name, int top) {
    auto* edit = Place<TEdit>(form, parent, name, 120, top, 220, 21);
    edit->SetPasswordChar('*');
    return edit;
}

} // namespace

TUserCreaterForm::TUserCreaterForm(TComponent* owner) : TForm(owner) {
    BuildControls();
    OnCreate = toolkit::Handler(this, &TUserCreaterForm::FormCreate);
    DoCreate();
}

void TUserCreaterForm::BuildControls() {
    SetName("UserCreaterForm");
    SetCaption(std::string(kCreateCaption));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(503);
    SetClientHeight(320);

    GroupBox1 = Place<TGroupBox>(this, this, "GroupBox1", 8, 8, 129, 265);
    GroupBox1->SetCaption("Access limite");
    CheckListBox1 = Place<TCheckListBox>(this, GroupBox1, "CheckListBox1", 8, 18, 113, 239);

    Image1 = Place<TImage>(this, this, "Image1", 152, 16, 32, 32);
    Image1->Picture()->Assign(toolkit::glyphs::PadlockTile());
    label1 = Place<TLabel>(this, this, "label1", 196, 14, 250, 13);
    label1->SetCaption("Please enter the administrator password:     ");
    Edit1 = PasswordEdit(this, this, "Edit1", 28);
    Edit1->SetLeft(196);
    Edit1->SetWidth(290);
    Edit1->SetTabOrder(0);
    Label2 = Place<TLabel>(this, this, "Label2", 152, 62, 300, 13);
    Label2->SetCaption("Only the administrator has permission      ");
    Label3 = Place<TLabel>(this, this, "Label3", 152, 80, 300, 13);
    Label3->SetCaption("to create and delete users.         ");

    GroupBox2 = Place<TGroupBox>(this, this, "GroupBox2", 144, 104, 351, 169);
    GroupBox2->SetCaption("Information");
    Label5 = Place<TLabel>(this, GroupBox2, "Label5", 12, 32, 100, 13);
    Label5->SetCaption("User name:                ");
    Edit2 = Place<TEdit>(this, GroupBox2, "Edit2", 120, 28, 220, 21);
    Label6 = Place<TLabel>(this, GroupBox2, "Label6", 12, 76, 100, 13);
    Label6->SetCaption("Password:             ");
    Edit3 = PasswordEdit(this, GroupBox2, "Edit3", 72);
    Label4 = Place<TLabel>(this, GroupBox2, "Label4", 12, 120, 100, 13);
    Label4->SetCaption("Confirm:          ");
    Edit4 = PasswordEdit(this, GroupBox2, "Edit4", 116);

    Button1 = Place<TButton>(this, this, "Button1", 328, 284, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    Button2 = Place<TButton>(this, this, "Button2", 416, 284, 75, 25);
    Button2->SetCaption("Exit");
    Timer1 = toolkit::Make<TTimer>(this, "Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(120);
    SetActiveControl(Edit1);

    Button1->OnClick = toolkit::Handler(this, &TUserCreaterForm::Button1Click);
    Button2->OnClick = toolkit::Handler(this, &TUserCreaterForm::Button2Click);
    Timer1->OnTimer = toolkit::Handler(this, &TUserCreaterForm::Timer1Timer);
    for (TEdit* edit : {Edit1, Edit2, Edit3, Edit4}) {
        edit->OnKeyPress = toolkit::Handler(this, &TUserCreaterForm::Edit2KeyPress);
    }
}

bool TUserCreaterForm::CreateMode() const {
    return Caption() == kCreateCaption;
}

void TUserCreaterForm::SetRightsMode(const std::string& userName) {
    SetCaption("Access limite manage");
    Edit2->SetText(userName);
    Edit2->SetReadOnly(true);
    for (TControl* row : {static_cast<TControl*>(Label6), static_cast<TControl*>(Edit3),
                          static_cast<TControl*>(Label4), static_cast<TControl*>(Edit4)}) {
        row->SetVisible(false);
    }
    // Until the held registers are read, OK would rebuild the rights from nothing.
    Button1->SetEnabled(false);
}

void TUserCreaterForm::FormCreate(TObject* /*Sender*/) {
    CheckListBox1->Items()->Clear();
    ItemTables.clear();
    const std::string registersSql = store::SelectRegisterListSql(
        LoginForm->IsMySQL ? store::Dialect::Bridge : store::Dialect::Local,
        StrToHexStr(store::kAdministratorName));
    if (LoginForm->IsMySQL) {
        const store::BridgeSession bridge(LoginForm->PhpSqlUrl, this);
        if (!bridge.QueryWithNotice(store::kIndexTable, registersSql, XMLDocument1, "err:0303)")) {
            return;
        }
        for (std::size_t row = 0; row < XMLDocument1.RowCount(); ++row) {
            CheckListBox1->Items()->Add(HexStrToStr(XMLDocument1.ValueOrEmpty(row, 0)));
            ItemTables.push_back(XMLDocument1.ValueOrEmpty(row, 1));
        }
        return;
    }
    TSQLiteDatabase db = SqliteOpenDatabase(mainForm->DbPath);
    TSQLiteTable registers = SqliteQueryTable(db, registersSql);
    for (; !registers.Eof(); registers.Next()) {
        CheckListBox1->Items()->Add(
            HexStrToStr(registers.FieldAsString(registers.FieldIndex("PN"))));
        ItemTables.push_back(registers.FieldAsString(registers.FieldIndex("TN")));
    }
}

void TUserCreaterForm::Timer1Timer(TObject* /*Sender*/) {
    Timer1->SetEnabled(false);
    for (int item = 0; item < CheckListBox1->Items()->Count(); ++item) {
        CheckListBox1->SetChecked(item, false);
    }
    const std::string userHex = StrToHexStr(Edit2->Text());
    const std::string rightsTable = store::RightsTableName(userHex);
    std::set<std::string> held;
    if (LoginForm->IsMySQL) {
        const store::BridgeSession bridge(LoginForm->PhpSqlUrl, this);
        // A user whose rights table is missing (its rebuild failed) holds nothing; OK then
        // makes the table.
        const std::optional<bool> hasRights = bridge.TableExists(rightsTable);
        if (!hasRights) {
            return;
        }
        if (*hasRights) {
            if (!bridge.QueryWithNotice(
                    rightsTable, store::SelectRegisterListSql(store::Dialect::Bridge, userHex),
                    XMLDocument1, "err:0303)")) {
                return;
            }
            for (std::size_t row = 0; row < XMLDocument1.RowCount(); ++row) {
                held.insert(XMLDocument1.ValueOrEmpty(row, 1));
            }
        }
    } else {
        TSQLiteDatabase db = SqliteOpenDatabase(mainForm->DbPath);
        if (SqliteTableExists(db, rightsTable)) {
            TSQLiteTable rights =
                SqliteQueryTable(db, store::SelectRegisterListSql(store::Dialect::Local, userHex));
            for (; !rights.Eof(); rights.Next()) {
                held.insert(rights.FieldAsString(rights.FieldIndex("TN")));
            }
        }
    }
    // By table name: two registers may share a display name, and only the one held is ticked.
    for (std::size_t item = 0; item < ItemTables.size(); ++item) {
        CheckListBox1->SetChecked(static_cast<int>(item), held.contains(ItemTables[item]));
    }
    m_heldRead = true;
    Button1->SetEnabled(true);
}

void TUserCreaterForm::Button1Click(TObject* /*Sender*/) {
    for (TEdit* edit : {Edit1, Edit2, Edit3, Edit4}) {
        users::ClearRejection(*edit);
    }
    if (!CreateMode() && !m_heldRead) {
        return;
    }
    users::OkButtonGuard ok(*Button1);
    if (!AdminPasswordCheck(*Edit1, *Button1, XMLDocument1)) {
        return;
    }
    if (Edit2->Text().empty()) {
        users::RejectEdit(*Edit2, "The field of user name cannot be empty.");
        return;
    }
    const std::string userHex = StrToHexStr(Edit2->Text());
    if (CreateMode() && !CheckNewUser(userHex)) {
        return;
    }
    if (!WriteUser(userHex)) {
        return;
    }
    ok.KeepDisabled();
    Close();
}

bool TUserCreaterForm::CheckNewUser(const std::string& userHex) {
    // The rights table is named after the user; MySQL takes table names of 64 characters, and
    // a database moves between the two backends.
    if (Edit2->Text().size() > store::kMaxUserNameBytes) {
        users::RejectEdit(*Edit2, "The user name is too long: at most " +
                                      std::to_string(store::kMaxUserNameBytes) +
                                      " bytes (12 Chinese characters).");
        return false;
    }
    std::size_t found = 0;
    if (LoginForm->IsMySQL) {
        const store::BridgeSession bridge(LoginForm->PhpSqlUrl, this);
        if (!bridge.QueryWithNotice(store::kUserTable, store::SelectUserIdSql(userHex),
                                    XMLDocument1, "err:0303)")) {
            return false;
        }
        found = XMLDocument1.RowCount();
    } else {
        TSQLiteDatabase db = SqliteOpenDatabase(mainForm->DbPath);
        found = static_cast<std::size_t>(
            SqliteQueryTable(db, store::SelectUserSql(store::Dialect::Local, userHex)).RowCount());
    }
    if (found > 0) {
        users::RejectEdit(*Edit2, "User name already exists.");
        return false;
    }
    if (Edit3->Text().empty()) {
        users::RejectEdit(*Edit3, "The field of password cannot be empty.");
        return false;
    }
    if (Edit3->Text() != Edit4->Text()) {
        users::RejectEdit(*Edit3, "Two passwords do not match.");
        Edit4->SetColor(clRed);
        return false;
    }
    return true;
}

bool TUserCreaterForm::WriteUser(const std::string& userHex) {
    if (LoginForm->IsMySQL) {
        return WriteThroughBridge(userHex);
    }
    WriteLocal(userHex);
    return true;
}

bool TUserCreaterForm::WriteThroughBridge(const std::string& userHex) {
    const store::BridgeSession bridge(LoginForm->PhpSqlUrl, this);
    if (CreateMode()) {
        if (!bridge.Exec(store::kUserTable,
                         store::InsertUserSql(userHex, PasswordDigest(Edit3->Text())))) {
            return false;
        }
        // The user exists from here on, even when the rights below cannot be written.
        ListNewUser();
    }
    const std::string rights = store::RightsTableName(userHex);
    if (!bridge.Exec(rights, store::DropRightsTableSql(store::Dialect::Bridge, userHex)) ||
        !bridge.Exec(rights, store::CreateRightsTableSql(store::Dialect::Bridge, userHex))) {
        return false;
    }
    for (std::size_t item = 0; item < ItemTables.size(); ++item) {
        if (CheckListBox1->Checked(static_cast<int>(item)) &&
            !bridge.Exec(rights, store::InsertRightSql(userHex, ItemTables[item],
                                                       StrToHexStr(CheckListBox1->Items()->Strings(
                                                           static_cast<int>(item)))))) {
            return false;
        }
    }
    return true;
}

// One transaction: a failure leaves neither a new user without rights nor half the rights.
void TUserCreaterForm::WriteLocal(const std::string& userHex) {
    TSQLiteDatabase db = SqliteOpenDatabase(mainForm->DbPath);
    TSQLiteTransaction transaction(db);
    if (CreateMode()) {
        SqliteExecStatement(db, store::InsertUserSql(userHex, PasswordDigest(Edit3->Text())));
    }
    if (SqliteTableExists(db, store::RightsTableName(userHex))) {
        SqliteExecStatement(db, store::DropRightsTableSql(store::Dialect::Local, userHex));
    }
    SqliteExecStatement(db, store::CreateRightsTableSql(store::Dialect::Local, userHex));
    for (std::size_t item = 0; item < ItemTables.size(); ++item) {
        if (CheckListBox1->Checked(static_cast<int>(item))) {
            SqliteExecStatement(
                db, store::InsertRightSql(
                        userHex, ItemTables[item],
                        StrToHexStr(CheckListBox1->Items()->Strings(static_cast<int>(item)))));
        }
    }
    transaction.Commit();
    if (CreateMode()) {
        ListNewUser();
    }
}

void TUserCreaterForm::ListNewUser() {
    toolkit::Fire(OnUserAdded, this, Edit2->Text());
}

void TUserCreaterForm::Button2Click(TObject* /*Sender*/) {
    Close();
}

void TUserCreaterForm::Edit2KeyPress(TObject* /*Sender*/, char& Key) {
    if (users::EnterRunsOk(Key)) {
        Button1Click(this);
    }
}
