#pragma once

// Creating a user, and setting the registers an existing user may open. The caption tells the
// mode: "Create user" creates; any other caption (the user manager sets "Access limite
// manage") rebuilds the rights of the user named in Edit2.

#include "store/BridgeQueryReply.h"
#include "toolkit/Toolkit.h"
#include "users/UserEvent.h"

#include <string>
#include <vector>

namespace store {
class Backend;
}

class TUserCreaterForm : public TForm {
public:
    // Builds the controls in create mode, then runs FormCreate, which lists the registers.
    explicit TUserCreaterForm(TComponent* owner);

    TGroupBox* GroupBox1 = nullptr;
    TCheckListBox* CheckListBox1 = nullptr; // one item per register
    TLabel* label1 = nullptr;
    TEdit* Edit1 = nullptr; // the Administrator's password
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TImage* Image1 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* Edit2 = nullptr; // user name
    TLabel* Label6 = nullptr;
    TEdit* Edit3 = nullptr; // password
    TLabel* Label4 = nullptr;
    TEdit* Edit4 = nullptr;     // its confirmation
    TButton* Button1 = nullptr; // OK
    TButton* Button2 = nullptr; // Exit
    TTimer* Timer1 = nullptr;   // ticks the held registers once, in rights mode
    BridgeQueryReply XMLDocument1;
    // Create mode: the user named in Edit2 was created (the user manager lists them).
    TUserEvent OnUserAdded;

    // The rights mode for `userName`: caption "Access limite manage", the name read-only, the
    // password rows hidden.
    void SetRightsMode(const std::string& userName);

    void FormCreate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Edit2KeyPress(TObject* Sender, char& Key);

private:
    void BuildControls();
    bool CreateMode() const;
    // Create mode's checks of the new name and passwords, and its insert; false after a refusal
    // was shown.
    bool CheckNewUser(const std::string& userHex);
    // The new user row (create mode) and the rights table made afresh with the ticked
    // registers; false after a bridge failure was shown.
    bool WriteUser(const std::string& userHex);
    // The user's row (when new) and its rights; inserted tells whether the row went in.
    bool WriteUserRows(const store::Backend& backend, const std::string& userHex, bool& inserted);
    // A user just created is announced through OnUserAdded.
    void ListNewUser();

    // The TN of each check-list item, at the same index.
    std::vector<std::string> ItemTables;
    // In rights mode: whether the held registers were read; OK stays off until they are, so a
    // failed read never rebuilds the rights from nothing.
    bool m_heldRead = false;
};

extern TUserCreaterForm* UserCreaterForm;
