#include "login/Login.h"

#include "login/LoginTexts.h"
#include "login/MySQLConfig.h"
#include "platform/CodePage.h"
#include "store/Schema.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Placement.h"

TLoginForm* LoginForm = nullptr;

namespace {

using toolkit::Place;

} // namespace

TLoginForm::TLoginForm(TComponent* owner) : TForm(owner) {
    BuildControls();
    OnCreate = toolkit::Handler(this, &TLoginForm::FormCreate);
    OnCloseQuery = toolkit::Handler(this, &TLoginForm::FormCloseQuery);
    DoCreate();
}

void TLoginForm::BuildControls() {
    SetName("LoginForm");
    SetCaption("Quarndex Vantrel - Log in");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(361);
    SetClientHeight(230);

    GroupBox1 = Place<TGroupBox>(this, this, "GroupBox1", 8, 4, 345, 181);
    GroupBox1->SetTabOrder(0);

    Image1 = Place<TImage>(this, GroupBox1, "Image1", 12, 16, 45, 45);
    Image1->Picture()->Assign(toolkit::glyphs::DatabaseTile());

    Label1 = Place<TLabel>(this, GroupBox1, "Label1", 72, 28, 90, 13);
    Label1->SetCaption("Database type:  ");
    ComboBox1 = Place<TComboBox>(this, GroupBox1, "ComboBox1", 164, 24, 125, 21);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->Items()->Add(std::string(login::kLocalBackendItem));
    ComboBox1->Items()->Add(std::string(login::kBridgeBackendItem));
    ComboBox1->SetTabOrder(1);
    Button3 = Place<TButton>(this, GroupBox1, "Button3", 292, 24, 41, 21);
    Button3->SetCaption("Option");
    Button3->SetEnabled(false);
    Button3->SetTabOrder(2);

    Label2 = Place<TLabel>(this, GroupBox1, "Label2", 72, 68, 40, 13);
    Label2->SetCaption("User:  ");
    ComboBox2 = Place<TComboBox>(this, GroupBox1, "ComboBox2", 164, 64, 169, 21);
    ComboBox2->SetStyle(csDropDown);
    ComboBox2->Items()->Add(std::string(store::kAdministratorName));
    ComboBox2->SetText(std::string(store::kAdministratorName));
    ComboBox2->SetTabOrder(3);

    Label3 = Place<TLabel>(this, GroupBox1, "Label3", 72, 104, 241, 13);
    Label3->SetAutoSize(false);
    Label3->SetCaption(platform::ProgramText(login::kPasswordHintUtf8));
    Edit1 = Place<TEdit>(this, GroupBox1, "Edit1", 72, 124, 261, 21);
    Edit1->SetPasswordChar('*');
    Edit1->SetTabOrder(0);

    Button1 = Place<TButton>(this, this, "Button1", 192, 195, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    Button1->SetTabOrder(1);
    Button2 = Place<TButton>(this, this, "Button2", 278, 195, 75, 25);
    Button2->SetCaption("Exit");
    Button2->SetTabOrder(2);
    SetActiveControl(Edit1);

    ComboBox1->OnChange = toolkit::Handler(this, &TLoginForm::ComboBox1Change);
    ComboBox1->OnKeyPress = toolkit::Handler(this, &TLoginForm::ComboBox1KeyPress);
    ComboBox2->OnChange = toolkit::Handler(this, &TLoginForm::ComboBox2Change);
    ComboBox2->OnKeyPress = toolkit::Handler(this, &TLoginForm::ComboBox1KeyPress);
    Edit1->OnKeyPress = toolkit::Handler(this, &TLoginForm::Edit1KeyPress);
    Button1->OnClick = toolkit::Handler(this, &TLoginForm::Button1Click);
    Button2->OnClick = toolkit::Handler(this, &TLoginForm::Button2Click);
    Button3->OnClick = toolkit::Handler(this, &TLoginForm::Button3Click);
}

void TLoginForm::ComboBox2Change(TObject* /*Sender*/) {
    Label3->SetCaption(std::string(login::kPasswordCaption));
}

void TLoginForm::Edit1KeyPress(TObject* /*Sender*/, char& Key) {
    if (Key == '\r') {
        Button1Click(this);
    } else if (Key == ' ') {
        Key = 0;
    }
}

void TLoginForm::ComboBox1KeyPress(TObject* /*Sender*/, char& Key) {
    Key = 0;
}

void TLoginForm::Button2Click(TObject* /*Sender*/) {
    Close();
}

void TLoginForm::Button3Click(TObject* /*Sender*/) {
    Application->NewForm<MySQLConfigForm>(this);
    MySQLConfigForm->ShowModal();
}

void TLoginForm::FormCloseQuery(TObject* /*Sender*/, bool& /*CanClose*/) {
    ExitProcess(0);
}
