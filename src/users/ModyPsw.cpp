#include "users/ModyPsw.h"

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/HexText.h"
#include "store/PasswordDigest.h"
#include "store/Schema.h"
#include "store/UserAdminSql.h"
#include "toolkit/Placement.h"
#include "toolkit/Questions.h"
#include "users/DialogChecks.h"

#include <optional>

TModyPswForm* ModyPswForm = nullptr;

namespace {

using toolkit::Place;

TEdit* Row(TForm* form, TWinControl* parent, TLabel*& label, const std::string& labelName,
           const std::string& caption, const std::string& editName, int top) {
    label = Place<TLabel>(form, parent, labelName, 104, top + 4, 80, 13);
    label->SetCaption(caption);
    auto* edit = Place<TEdit>(form, parent, editName, 186, top, 140, 21);
    edit->SetPasswordChar('*');
    return edit;
}

} // namespace

TModyPswForm::TModyPswForm(TComponent* owner) : TForm(owner) {
    BuildControls();
    OnCreate = toolkit::Handler(this, &TModyPswForm::FormCreate);
    DoCreate();
}

void TModyPswForm::BuildControls() {
    SetName("ModyPswForm");
    SetCaption("Modify user's password");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(346);
    SetClientHeight(196);

    GroupBox1 = Place<TGroupBox>(this, this, "GroupBox1", 6, 4, 334, 150);
    Image1 = Place<TImage>(this, GroupBox1, "Image1", 10, 20, 82, 87);
    Label1 = Place<TLabel>(this, GroupBox1, "Label1", 104, 22, 80, 13);
    Label1->SetCaption("User:");
    ComboBox1 = Place<TComboBox>(this, GroupBox1, "ComboBox1", 186, 18, 140, 21);
    ComboBox1->SetTabOrder(3);
    Edit1 = Row(this, GroupBox1, Label2, "Label2", "OldPassword:", "Edit1", 50);
    Edit1->SetTabOrder(0);
    Edit2 = Row(this, GroupBox1, Label3, "Label3", "NewPassword:", "Edit2", 82);
    Edit2->SetTabOrder(1);
    Edit3 = Row(this, GroupBox1, Label4, "Label4", "Confirm:", "Edit3", 114);
    Edit3->SetTabOrder(2);

    Button1 = Place<TButton>(this, this, "Button1", 178, 162, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    Button2 = Place<TButton>(this, this, "Button2", 264, 162, 75, 25);
    Button2->SetCaption("Exit");
    SetActiveControl(Edit1);

    ComboBox1->OnChange = toolkit::Handler(this, &TModyPswForm::ComboBox1Change);
    ComboBox1->OnKeyPress = toolkit::Handler(this, &TModyPswForm::ComboBox1KeyPress);
    for (TEdit* edit : {Edit1, Edit2, Edit3}) {
        edit->OnKeyPress = toolkit::Handler(this, &TModyPswForm::Edit1KeyPress);
    }
    Button1->OnClick = toolkit::Handler(this, &TModyPswForm::Button1Click);
    Button2->OnClick = toolkit::Handler(this, &TModyPswForm::Button2Click);
}

void TModyPswForm::FormCreate(TObject* /*Sender*/) {
    const auto stored = users::StoredUserNames(this, XMLDocument1, "ErrCode:0303)");
    if (!stored) {
        return;
    }
    for (const std::string& name : *stored) {
        ComboBox1->Items()->Add(HexStrToStr(name));
    }
}

void TModyPswForm::AskOldPasswordFor(const std::string& userName) {
    const bool administratorForAnother =
        LoginForm->CurUser == store::kAdministratorName && userName != store::kAdministratorName;
    Edit1->SetEnabled(!administratorForAnother);
    Edit1->SetColor(administratorForAnother ? clGrayText : clWindow);
}

void TModyPswForm::ComboBox1Change(TObject* /*Sender*/) {
    AskOldPasswordFor(ComboBox1->Text());
}

void TModyPswForm::ComboBox1KeyPress(TObject* /*Sender*/, char& Key) {
    Key = 0;
}

void TModyPswForm::Edit1KeyPress(TObject* /*Sender*/, char& Key) {
    if (users::EnterRunsOk(Key)) {
        Button1Click(this);
    }
}

bool TModyPswForm::OldPasswordMatches(const std::string& userHex) {
    const store::Backend backend = LoginForm->BackendFor(this, mainForm->DbPath);
    const std::optional<store::QueryRows> rows =
        backend.Query(store::kUserTable, store::SelectStoredPasswordSql(backend.Dialect(), userHex),
                      {"Password"}, "ErrCode:0301)", &XMLDocument1);
    if (!rows) {
        return false;
    }
    std::optional<std::string> stored;
    if (!rows->empty()) {
        stored = rows->front().front();
    }
    if (!stored) {
        toolkit::ShowErrorBox(this, "Unknown error");
        return false;
    }
    if (PasswordDigest(Edit1->Text()) != *stored) {
        users::RejectEdit(*Edit1, "The old password is wrong.");
        return false;
    }
    return true;
}

void TModyPswForm::Button1Click(TObject* /*Sender*/) {
    for (TEdit* edit : {Edit1, Edit2, Edit3}) {
        users::ClearRejection(*edit);
    }
    users::OkButtonGuard ok(*Button1);
    // The local file is opened with either backend, as every handler here does.
    { TSQLiteDatabase db = SqliteOpenDatabase(mainForm->DbPath); }
    const std::string userName = ComboBox1->Text();
    const std::string userHex = StrToHexStr(userName);
    if (Edit1->Enabled() && !OldPasswordMatches(userHex)) {
        return;
    }
    if (Edit2->Text().empty()) {
        users::RejectEdit(*Edit2, "The field of password cannot be empty.");
        return;
    }
    if (Edit3->Text() != Edit2->Text()) {
        users::RejectEdit(*Edit2, "Two passwords do not match.");
        Edit3->SetColor(clRed);
        return;
    }
    const std::string digest = PasswordDigest(Edit2->Text());
    const std::string sql = store::UpdatePasswordSql(userHex, digest);
    if (!LoginForm->BackendFor(this, mainForm->DbPath).Exec(store::kUserTable, sql)) {
        return;
    }
    // The designer and the scanner tool get the logged-in user's digest on their command lines.
    if (userName == LoginForm->CurUser) {
        LoginForm->CurPswMd5 = digest;
    }
    ok.KeepDisabled();
    Close();
}

void TModyPswForm::Button2Click(TObject* /*Sender*/) {
    Close();
}
