#pragma once

// The administrator's confirmation: a small modal dialog that asks for the Administrator's
// password, whoever is logged in, before an operation only the Administrator may perform
// (restoring a backup, clearing or deleting a register). Its modal result is mrOk only after
// the password was confirmed. The check itself, AdminPasswordCheck, is shared with the user
// administration dialogs.

#include "store/BridgeQueryReply.h"
#include "toolkit/Toolkit.h"

#include <string>

class TReBackUpForm : public TForm {
public:
    // Builds the controls with the texts of the restore confirmation; a caller confirming
    // another operation rewrites the caption and Label2 to Label5.
    explicit TReBackUpForm(TComponent* owner);

    TGroupBox* GroupBox1 = nullptr;
    TLabel* label1 = nullptr; // asks for the password
    TEdit* Edit1 = nullptr;
    TLabel* Label2 = nullptr; // who may do it ...
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr; // ... and what it will do
    TLabel* Label5 = nullptr;
    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr; // OK
    TButton* Button2 = nullptr; // Exit
    TButton* Button3 = nullptr; // never visible; gives the form its result mrOk
    // Where the check parses the bridge's reply.
    BridgeQueryReply XMLDocument1;

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Edit1KeyPress(TObject* Sender, char& Key);

private:
    void BuildControls();
};

extern TReBackUpForm* ReBackUpForm;

// What a caller confirming another operation than a restore shows in the dialog.
struct ReBackUpTexts {
    std::string caption;
    std::string label2;
    std::string label3;
    std::string label4;
    std::string label5;
};

// Makes a new dialog owned by `owner` (kept in ReBackUpForm and freed with its owner), puts the
// texts in when given, and shows it modally; true only when the Administrator's password was
// confirmed.
bool ConfirmAsAdministrator(TComponent* owner, const ReBackUpTexts* texts = nullptr);

// Whether the password typed into `edit` is the Administrator's (a missing Administrator row
// stands for the default password). Sets the edit back to the window colour and disables
// `okButton` first; on a failure it tells the user (boxes owned by the edit's form), enables
// the button again and, for a wrong password, colours the edit red and gives it the focus.
// The button stays disabled after a pass. Errors of the local database are not caught.
bool AdminPasswordCheck(TEdit& edit, TButton& okButton, BridgeQueryReply& document);
