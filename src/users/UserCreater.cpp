#include "users/UserCreater.h"

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/HexText.h"
#include "store/PasswordDigest.h"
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
    const store::Backend backend = LoginForm->BackendFor(this, mainForm->DbPath);
    const std::optional<store::QueryRows> registers = backend.Query(
        store::kIndexTable,
        store::SelectRegisterListSql(backend.Dialect(), StrToHexStr(store::kAdministratorName)),
        {"PN", "TN"}, "err:0303)", &XMLDocument1);
    if (!registers) {
        return;
    }
    for (const std::vector<std::string>& row : *registers) {
        CheckListBox1->Items()->Add(HexStrToStr(row[0]));
        ItemTables.push_back(row[1]);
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
    const store::Backend backend = LoginForm->BackendFor(this, mainForm->DbPath);
    // A user whose rights table is missing (its rebuild failed) holds nothing; OK then makes the
    // table.
    const std::optional<bool> hasRights = backend.TableExists(rightsTable);
    if (!hasRights) {
        return;
    }
    if (*hasRights) {
        const std::optional<store::QueryRows> rights =
            backend.Query(rightsTable, store::SelectRegisterListSql(backend.Dialect(), userHex),
                          {"PN", "TN"}, "err:0303)", &XMLDocument1);
        if (!rights) {
            return;
        }
        for (const std::vector<std::string>& row : *rights) {
            held.insert(row[1]);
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
    const store::Backend backend = LoginForm->BackendFor(this, mainForm->DbPath);
    const std::optional<store::QueryRows> found =
        backend.Query(store::kUserTable, store::FindUserSql(backend.Dialect(), userHex), {},
                      "err:0303)", &XMLDocument1);
    if (!found) {
        return false;
    }
    if (!found->empty()) {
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

// With the local backend one transaction: a failure leaves neither a new user without rights nor
// half the rights. The bridge runs statement by statement, and a user it inserted exists from then
// on, even when the rights cannot be written.
bool TUserCreaterForm::WriteUser(const std::string& userHex) {
    const store::Backend backend = LoginForm->BackendFor(this, mainForm->DbPath);
    store::Backend::Transaction transaction(backend);
    bool inserted = false;
    const bool written = WriteUserRows(backend, userHex, inserted);
    if (written) {
        transaction.Commit();
    }
    if (inserted) {
        ListNewUser();
    }
    return written;
}

bool TUserCreaterForm::WriteUserRows(const store::Backend& backend, const std::string& userHex,
                                     bool& inserted) {
    if (CreateMode()) {
        if (!backend.Exec(store::kUserTable,
                          store::InsertUserSql(userHex, PasswordDigest(Edit3->Text())))) {
            return false;
        }
        inserted = true;
    }
    const std::string rights = store::RightsTableName(userHex);
    if (!backend.DropTable(rights, rights, store::DropRightsTableSql(backend.Dialect(), userHex)) ||
        !backend.Exec(rights, store::CreateRightsTableSql(backend.Dialect(), userHex))) {
        return false;
    }
    for (std::size_t item = 0; item < ItemTables.size(); ++item) {
        const int index = static_cast<int>(item);
        if (CheckListBox1->Checked(index) &&
            !backend.Exec(rights, store::InsertRightSql(
                                      userHex, ItemTables[item],
                                      StrToHexStr(CheckListBox1->Items()->Strings(index))))) {
            return false;
        }
    }
    return true;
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
