// The tools menu's user commands: the user manager for the Administrator, and every other
// user's change of their own password.

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "users/ModyPsw.h"
#include "users/UserManager.h"

void TmainForm::N5Click(TObject* /*Sender*/) {
    Application->NewForm<UserManagerForm>(this);
    UserManagerForm->ShowModal();
}

void TmainForm::N16Click(TObject* /*Sender*/) {
    Application->NewForm<ModyPswForm>(this);
    ModyPswForm->ComboBox1->SetText(LoginForm->CurUser);
    ModyPswForm->ComboBox1->SetEnabled(false);
    ModyPswForm->ShowModal();
}
