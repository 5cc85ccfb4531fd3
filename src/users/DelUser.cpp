#include "users/DelUser.h"

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/HexText.h"
#include "store/Schema.h"
#include "store/UserAdminSql.h"
#include "toolkit/Placement.h"
#include "users/DialogChecks.h"
#include "users/ReBackUp.h"

TDelUserForm* DelUserForm = nullptr;

namespace {

using toolkit::Place;

} // namespace

TDelUserForm::TDelUserForm(TComponent* owner) : TForm(owner) {
    BuildControls();
    DoCreate();
}

void TDelUserForm::BuildControls() {
    SetName("DelUserForm");
    SetCaption("Confirm delete user");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(339);
    SetClientHeight(227);

    GroupBox1 = Place<TGroupBox>(this, this, "GroupBox1", 8, 4, 323, 177);
    const users::AdministratorPasswordLine line =
        users::PlaceAdministratorPasswordLine(this, GroupBox1);
    Image1 = line.image;
    label1 = line.prompt;
    Edit1 = line.password;
    Label2 = Place<TLabel>(this, GroupBox1, "Label2", 16, 76, 290, 13);
    Label2->SetCaption("Only the administrator has permission             ");
    Label3 = Place<TLabel>(this, GroupBox1, "Label3", 16, 94, 290, 13);
    Label3->SetCaption("to create and delete users.          ");
    Label4 = Place<TLabel>(this, GroupBox1, "Label4", 16, 120, 290, 13);
    Label4->SetCaption("The user will be deleted, please confirm.         ");
    Edit2 = Place<TEdit>(this, GroupBox1, "Edit2", 16, 140, 289, 21);
    Edit2->SetReadOnly(true);

    Button1 = Place<TButton>(this, this, "Button1", 168, 192, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    Button2 = Place<TButton>(this, this, "Button2", 256, 192, 75, 25);
    Button2->SetCaption("Exit");
    SetActiveControl(Edit1);

    Edit1->OnKeyPress = toolkit::Handler(this, &TDelUserForm::Edit1KeyPress);
    Button1->OnClick = toolkit::Handler(this, &TDelUserForm::Button1Click);
    Button2->OnClick = toolkit::Handler(this, &TDelUserForm::Button2Click);
}

void TDelUserForm::Edit1KeyPress(TObject* /*Sender*/, char& Key) {
    if (users::EnterRunsOk(Key)) {
        Button1Click(this);
    }
}

void TDelUserForm::Button1Click(TObject* /*Sender*/) {
    users::OkButtonGuard ok(*Button1);
    if (!AdminPasswordCheck(*Edit1, *Button1, XMLDocument1)) {
        return;
    }
    const std::string userHex = StrToHexStr(Edit2->Text());
    const std::string deleteRow = store::DeleteStoredUserSql(userHex);
    const store::Backend backend = LoginForm->BackendFor(this, mainForm->DbPath);
    if (!backend.Exec(store::kUserTable, deleteRow) ||
        !backend.DropTable(store::kUserTable, store::RightsTableName(userHex),
                           store::DropUserRightsSql(backend.Dialect(), userHex))) {
        return;
    }
    toolkit::Fire(OnUserRemoved, this, Edit2->Text());
    ok.KeepDisabled();
    Close();
}

void TDelUserForm::Button2Click(TObject* /*Sender*/) {
    Close();
}
