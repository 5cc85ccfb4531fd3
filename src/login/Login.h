#pragma once

// The login window: created once at program start, mostly hidden afterwards, and the holder of
// the login state that every other window reads through the global LoginForm.

#include "store/Backend.h"
#include "store/BridgeQueryReply.h"
#include "store/BridgeSession.h"
#include "store/Schema.h"
#include "toolkit/Toolkit.h"

#include <string>
#include <string_view>

class TLoginForm : public TForm {
public:
    // Builds the controls, then runs FormCreate (through the toolkit's creation guard).
    explicit TLoginForm(TComponent* owner);

    TGroupBox* GroupBox1 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    // backend: 0 local SQLite file, 1 MySQL/MariaDB through the bridge
    TComboBox* ComboBox1 = nullptr;
    TButton* Button3 = nullptr; // Option: the server settings dialog
    TLabel* Label2 = nullptr;
    TComboBox* ComboBox2 = nullptr; // user name
    TLabel* Label3 = nullptr;       // password caption with the default-password hint
    TEdit* Edit1 = nullptr;         // password
    TButton* Button1 = nullptr;     // OK
    TButton* Button2 = nullptr;     // Exit
    // Where this window parses bridge query replies.
    BridgeQueryReply XMLDocument1;

    // The login state.
    std::string CurUser;
    std::string CurPswMd5;
    std::string DataDir;
    std::string ArgUser;
    std::string ArgPswMd5;
    std::string ArgTable;
    std::string ServerHost;
    std::string ServerUser;
    std::string ServerPassword;
    std::string ServerDatabase;
    std::string PhpSqlUrl;
    bool IsMySQL = false;

    void FormCreate(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void ComboBox2Change(TObject* Sender);
    void Edit1KeyPress(TObject* Sender, char& Key);
    void ComboBox1KeyPress(TObject* Sender, char& Key);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    // The bridge session of a handler of `owner` (its boxes owned by owner) on PhpSqlUrl.
    store::BridgeSession BridgeFor(const TWinControl* owner) const;
    // The backend the login chose, for a handler of `owner` that opened db at its start.
    store::Backend BackendFor(const TWinControl* owner, TSQLiteDatabase& db) const;
    // The same for a handler that leaves the database file at dbPath unopened until a local
    // step needs it.
    store::Backend BackendFor(const TWinControl* owner, const std::string& dbPath) const;
    // Where the attachment files of the register `table` are kept, for the database file at
    // dbPath and the server database of the login.
    store::AttachmentPlace AttachmentPlaceOf(const std::string& dbPath,
                                             const std::string& table) const;

private:
    void BuildControls();
    // IsMySQL and the Option button follow the backend box's index.
    void ApplyBackendChoice();
    // The user table, its Administrator row, the password hint and the user list; false when a
    // bridge request failed, which ends the start-up silently.
    bool StartUsers();
    void ApplyPasswordHint(const std::string& adminDigest);

    // The start-up main window: its database path (which the login's local work before the
    // login opens) and the program captions.
    void SetStartupDbPath(const std::string& dbPath);
    std::string LocalDbPath() const;
    void SetProgramCaptions();

    // The login's user check: the stored digest and last register of CurUser, or false after
    // the failure was shown.
    bool LookUpUser(std::string& storedDigest, std::string& lastTable);
    void ReenableLogin();
    // Steps of the hand-over to the new main window; the register menu answers false after a
    // handled bridge failure.
    void HandOver(const std::string& lastTable);
    bool FillRegisterMenu();
    void ApplyListFilters();
    void ShowToolsForUser();
};

extern TLoginForm* LoginForm;
