#include "login/MySQLConfig.h"

#include "login/Login.h"
#include "login/Options.h"
#include "platform/CodePage.h"
#include "platform/DataFolder.h"
#include "platform/HttpError.h"
#include "platform/Shell.h"
#include "store/Bridge.h"
#include "store/BridgeNotice.h"
#include "toolkit/Placement.h"

TMySQLConfigForm* MySQLConfigForm = nullptr;

namespace {

using toolkit::Place;

// A hidden label and its hidden edit.
TEdit* HiddenField(TForm* form, TLabel*& label, const std::string& labelName,
                   std::string_view captionUtf8, const std::string& editName, int top,
                   const std::string& text) {
    label = Place<TLabel>(form, form, labelName, 32, top + 4, 90, 13);
    label->SetCaption(platform::ProgramText(captionUtf8));
    label->SetVisible(false);
    TEdit* edit = Place<TEdit>(form, form, editName, 130, top, 150, 21);
    edit->SetText(text);
    edit->SetVisible(false);
    return edit;
}

} // namespace

TMySQLConfigForm::TMySQLConfigForm(TComponent* owner) : TForm(owner) {
    BuildControls();
    DoCreate();
}

void TMySQLConfigForm::BuildControls() {
    SetName("MySQLConfigForm");
    SetCaption("Server settings");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(375);
    SetClientHeight(138);
    Font()->SetName("MS Sans Serif");
    Font()->SetSize(8);

    Bevel1 = Place<TBevel>(this, this, "Bevel1", 16, 8, 337, 81);
    Bevel1->SetShape(bsFrame);
    Label5 = Place<TLabel>(this, this, "Label5", 32, 24, 90, 13);
    Label5->SetCaption("PHP Bridge:       ");

    phpedit = Place<TEdit>(this, this, "phpedit", 32, 40, 225, 21);
    phpedit->SetText("http://127.0.0.1/dosql.php");
    phpedit->SetTabOrder(0);
    LoginButton = Place<TButton>(this, this, "LoginButton", 270, 38, 67, 25);
    LoginButton->SetCaption("Test");
    LoginButton->SetTabOrder(1);
    Button3 = Place<TButton>(this, this, "Button3", 24, 102, 121, 25);
    Button3->SetCaption("Download PHP Bridge");
    Button3->SetTabOrder(2);
    Button1 = Place<TButton>(this, this, "Button1", 200, 102, 67, 25);
    Button1->SetCaption("Save");
    Button1->SetTabOrder(3);
    Button2 = Place<TButton>(this, this, "Button2", 288, 102, 67, 25);
    Button2->SetCaption("Exit");
    Button2->SetTabOrder(4);

    HostEdit = HiddenField(this, Label1, "Label1", "服务器地址：   ", "HostEdit", 150, "localhost");
    HostEdit->SetTabOrder(5);
    UserEdit = HiddenField(this, Label2, "Label2", "用户名：   ", "UserEdit", 175, "root");
    UserEdit->SetTabOrder(6);
    PasswordEdit = HiddenField(this, Label3, "Label3", "密码：     ", "PasswordEdit", 200, "");
    PasswordEdit->SetPasswordChar('*');
    PasswordEdit->SetTabOrder(7);
    DatabaseEdit = HiddenField(this, Label4, "Label4", "数据库名称：       ", "DatabaseEdit", 225,
                               "ZEPDatabase");
    DatabaseEdit->SetTabOrder(8);
    SetActiveControl(phpedit);

    OnShow = toolkit::Handler(this, &TMySQLConfigForm::FormShow);
    LoginButton->OnClick = toolkit::Handler(this, &TMySQLConfigForm::LoginButtonClick);
    Button1->OnClick = toolkit::Handler(this, &TMySQLConfigForm::Button1Click);
    Button2->OnClick = toolkit::Handler(this, &TMySQLConfigForm::Button2Click);
    Button3->OnClick = toolkit::Handler(this, &TMySQLConfigForm::Button3Click);
}

void TMySQLConfigForm::Button2Click(TObject* /*Sender*/) {
    Close();
}

void TMySQLConfigForm::Button3Click(TObject* /*Sender*/) {
    OpenUrl(login::kBridgeDownloadUrl);
}

namespace {

// Enables the button again when the handler that disabled it ends, however it ends.
class EnableOnExit {
public:
    explicit EnableOnExit(TButton* button) : m_button(button) { m_button->SetEnabled(false); }
    ~EnableOnExit() { m_button->SetEnabled(true); }
    EnableOnExit(const EnableOnExit&) = delete;
    EnableOnExit& operator=(const EnableOnExit&) = delete;

private:
    TButton* m_button;
};

void ShowWarning(const TForm* owner, const char* text, const char* caption) {
    MessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void TMySQLConfigForm::FormShow(TObject* /*Sender*/) {
    const TIniFile ini(platform::OptionIniPath(LoginForm->DataDir));
    const login::ServerSettings settings =
        login::ReadServerSettings(ini, login::kDialogDefaultDatabase);
    HostEdit->SetText(settings.host);
    UserEdit->SetText(settings.user);
    PasswordEdit->SetText(settings.password);
    DatabaseEdit->SetText(settings.database);
    phpedit->SetText(settings.bridgeUrl);
}

void TMySQLConfigForm::LoginButtonClick(TObject* /*Sender*/) {
    const EnableOnExit enable(LoginButton);
    std::string reply;
    try {
        reply = store::BridgePing(phpedit->Text(), "");
    } catch (const platform::EHttpError&) {
        store::ShowNetworkError(this);
        return;
    }
    if (reply == store::kBridgePingAnswer) {
        ShowWarning(this, "Connection succeeded!", "Connection OK");
    } else {
        ShowWarning(this, "Please check your network and settings and then try again.",
                    "Connection error");
    }
}

void TMySQLConfigForm::Button1Click(TObject* /*Sender*/) {
    const EnableOnExit enable(Button1);
    const login::ServerSettings settings{HostEdit->Text(), UserEdit->Text(), PasswordEdit->Text(),
                                         DatabaseEdit->Text(), phpedit->Text()};
    try {
        if (store::BridgePing(settings.bridgeUrl, settings.database) != store::kBridgePingAnswer) {
            ShowWarning(this, "Please check your network and settings and try again.",
                        "Connection error");
            return;
        }
        TIniFile ini(platform::OptionIniPath(LoginForm->DataDir));
        login::WriteServerSettings(ini, settings);
    } catch (const platform::EHttpError&) {
        ShowWarning(this, "Access network error.", "Network error");
        return;
    } catch (const EIniFileException&) {
        ShowWarning(this, "Access network error.", "Network error");
        return;
    }
    LoginForm->ServerHost = settings.host;
    LoginForm->ServerUser = settings.user;
    LoginForm->ServerPassword = settings.password;
    LoginForm->ServerDatabase = settings.database;
    LoginForm->PhpSqlUrl = settings.bridgeUrl;
    ShowMessage("Saved successfully!");
}
