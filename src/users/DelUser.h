#pragma once

// Deleting a user and their rights table, after the Administrator's password. Only the user
// manager opens it, with the user's name in Edit2.

#include "store/BridgeQueryReply.h"
#include "toolkit/Toolkit.h"
#include "users/UserEvent.h"

class TDelUserForm : public TForm {
public:
    explicit TDelUserForm(TComponent* owner);

    TGroupBox* GroupBox1 = nullptr;
    TLabel* label1 = nullptr;
    TEdit* Edit1 = nullptr; // the Administrator's password
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* Edit2 = nullptr; // the user to delete, read-only
    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr; // OK
    TButton* Button2 = nullptr; // Exit
    BridgeQueryReply XMLDocument1;
    // The user named in Edit2 was deleted (the user manager drops them from its list).
    TUserEvent OnUserRemoved;

    void Edit1KeyPress(TObject* Sender, char& Key);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);

private:
    void BuildControls();
};

extern TDelUserForm* DelUserForm;
