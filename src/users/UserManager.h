#pragma once

// The user manager: every user of the user table in a list, and the dialogs that create users,
// delete them, change their passwords and set the registers they may open. Only the
// Administrator reaches it.

#include "store/BridgeQueryReply.h"
#include "toolkit/Toolkit.h"

#include <string>

class TUserManagerForm : public TForm {
public:
    // Builds the controls, then runs FormCreate, which lists the users.
    explicit TUserManagerForm(TComponent* owner);

    TListView* ListView1 = nullptr;
    TImageList* ImageList1 = nullptr; // 0 an ordinary user, 1 the Administrator
    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr; // Create
    TButton* Button2 = nullptr; // Delete
    TButton* Button3 = nullptr; // Modify password
    TButton* Button4 = nullptr; // Access limite
    TButton* Button5 = nullptr; // Exit
    TStatusBar* StatusBar1 = nullptr;
    BridgeQueryReply XMLDocument1;

    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button5Click(TObject* Sender);

    // A user created meanwhile joins the list at its end.
    void AddUserItem(const std::string& name);
    // The deleted user leaves the list: the selected item when it names them, else the first
    // item that does.
    void RemoveUserItem(const std::string& name);

private:
    void BuildControls();
    // The selected user, else the first in the list; nothing when the list is empty.
    const TListItem* ChosenItem() const;
};

extern TUserManagerForm* UserManagerForm;
