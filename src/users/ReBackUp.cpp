#include "users/ReBackUp.h"

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/HexText.h"
#include "store/PasswordDigest.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"
#include "toolkit/Placement.h"
#include "users/DialogChecks.h"

#include <optional>

TReBackUpForm* ReBackUpForm = nullptr;

namespace {

using toolkit::Place;

// The Administrator's stored digest, or nothing after the failure was shown.
std::optional<std::string> StoredAdministratorDigest(const TForm* owner,
                                                     BridgeQueryReply& document) {
    const std::string adminHex = StrToHexStr(store::kAdministratorName);
    const std::string defaultDigest = PasswordDigest(store::kDefaultAdministratorPassword);
    // The local file is opened with either backend, as every handler here does.
    TSQLiteDatabase db = SqliteOpenDatabase(mainForm->DbPath);
    const store::Backend backend = LoginForm->BackendFor(owner, db);
    const std::optional<store::QueryRows> rows = backend.Query(
        store::kUserTable, store::SelectStoredPasswordSql(backend.Dialect(), adminHex),
        {"Password"}, "err:0301)", &document);
    if (!rows) {
        return std::nullopt;
    }
    return rows->empty() ? defaultDigest : rows->front().front();
}

} // namespace

bool AdminPasswordCheck(TEdit& edit, TButton& okButton, BridgeQueryReply& document) {
    users::ClearRejection(edit);
    okButton.SetEnabled(false);
    const std::optional<std::string> stored =
        StoredAdministratorDigest(edit.ParentForm(), document);
    if (!stored) {
        okButton.SetEnabled(true);
        return false;
    }
    if (PasswordDigest(edit.Text()) == *stored) {
        return true;
    }
    users::RejectEdit(edit, "The administrator password is incorrect.");
    okButton.SetEnabled(true);
    return false;
}

TReBackUpForm::TReBackUpForm(TComponent* owner) : TForm(owner) {
    BuildControls();
    DoCreate();
}

void TReBackUpForm::BuildControls() {
    SetName("ReBackUpForm");
    SetCaption("Confirm restore");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(339);
    SetClientHeight(227);

    GroupBox1 = Place<TGroupBox>(this, this, "GroupBox1", 8, 4, 323, 177);
    GroupBox1->SetTabOrder(0);
    const users::AdministratorPasswordLine line =
        users::PlaceAdministratorPasswordLine(this, GroupBox1);
    Image1 = line.image;
    label1 = line.prompt;
    Edit1 = line.password;
    Label2 = Place<TLabel>(this, GroupBox1, "Label2", 16, 80, 290, 13);
    Label2->SetCaption("Only the administrator has permission             ");
    Label3 = Place<TLabel>(this, GroupBox1, "Label3", 16, 100, 290, 13);
    Label3->SetCaption("to restore the database.          ");
    Label4 = Place<TLabel>(this, GroupBox1, "Label4", 16, 128, 290, 13);
    Label4->SetCaption("Your entire database will be restored to         ");
    Label5 = Place<TLabel>(this, GroupBox1, "Label5", 16, 148, 290, 13);
    Label5->SetCaption("the original backup state. Please confirm!         ");

    Button1 = Place<TButton>(this, this, "Button1", 168, 192, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    Button1->SetTabOrder(1);
    Button2 = Place<TButton>(this, this, "Button2", 256, 192, 75, 25);
    Button2->SetCaption("Exit");
    Button2->SetTabOrder(2);
    Button3 = Place<TButton>(this, this, "Button3", 8, 192, 75, 25);
    Button3->SetCaption("Button3");
    Button3->SetVisible(false);
    Button3->SetModalResult(mrOk);
    SetActiveControl(Edit1);

    Button1->OnClick = toolkit::Handler(this, &TReBackUpForm::Button1Click);
    Button2->OnClick = toolkit::Handler(this, &TReBackUpForm::Button2Click);
    Edit1->OnKeyPress = toolkit::Handler(this, &TReBackUpForm::Edit1KeyPress);
}

void TReBackUpForm::Button1Click(TObject* /*Sender*/) {
    if (AdminPasswordCheck(*Edit1, *Button1, XMLDocument1)) {
        // The hidden button's click gives the form its result; a hidden button takes no input,
        // so it is clicked in code.
        Button3->Click();
    }
}

void TReBackUpForm::Button2Click(TObject* /*Sender*/) {
    Close();
}

void TReBackUpForm::Edit1KeyPress(TObject* /*Sender*/, char& Key) {
    users::DropBlank(Key);
}

bool ConfirmAsAdministrator(TComponent* owner, const ReBackUpTexts* texts) {
    Application->NewForm<ReBackUpForm>(owner);
    if (texts != nullptr) {
        ReBackUpForm->SetCaption(texts->caption);
        ReBackUpForm->Label2->SetCaption(texts->label2);
        ReBackUpForm->Label3->SetCaption(texts->label3);
        ReBackUpForm->Label4->SetCaption(texts->label4);
        ReBackUpForm->Label5->SetCaption(texts->label5);
    }
    return ReBackUpForm->ShowModal() == mrOk;
}
