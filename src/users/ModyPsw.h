#pragma once

// Changing a user's password. The user manager opens it for any user (the Administrator
// changes another user's password without the old one); the main window opens it for the
// logged-in user alone.

#include "store/BridgeQueryReply.h"
#include "toolkit/Toolkit.h"

#include <string>

class TModyPswForm : public TForm {
public:
    // Builds the controls, then runs FormCreate, which fills the user box.
    explicit TModyPswForm(TComponent* owner);

    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* ComboBox1 = nullptr; // the user
    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr; // old password
    TLabel* Label3 = nullptr;
    TEdit* Edit2 = nullptr; // new password
    TLabel* Label4 = nullptr;
    TEdit* Edit3 = nullptr; // its confirmation
    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr; // OK
    TButton* Button2 = nullptr; // Exit
    BridgeQueryReply XMLDocument1;

    // The old password is asked for unless the Administrator changes another user's password.
    void AskOldPasswordFor(const std::string& userName);

    void FormCreate(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void ComboBox1KeyPress(TObject* Sender, char& Key);
    void Edit1KeyPress(TObject* Sender, char& Key);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);

private:
    void BuildControls();
    // Whether Edit1 holds the user's stored password; false after the refusal was shown.
    bool OldPasswordMatches(const std::string& userHex);
};

extern TModyPswForm* ModyPswForm;
