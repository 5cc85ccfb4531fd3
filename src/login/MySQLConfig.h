#pragma once

// The server settings dialog: the address of the bridge script for the MySQL/MariaDB backend,
// its connection test, and saving it to option.ini and the login state.

#include "toolkit/Toolkit.h"

class TMySQLConfigForm : public TForm {
public:
    // Builds the controls; the creation handler does nothing.
    explicit TMySQLConfigForm(TComponent* owner);

    TBevel* Bevel1 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* phpedit = nullptr;
    TButton* LoginButton = nullptr; // Test
    TButton* Button3 = nullptr;     // the bridge script's download page
    TButton* Button1 = nullptr;     // Save
    TButton* Button2 = nullptr;     // Exit
    // Never shown, but saved like the bridge address.
    TLabel* Label1 = nullptr;
    TEdit* HostEdit = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* UserEdit = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* PasswordEdit = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* DatabaseEdit = nullptr;

    void FormShow(TObject* Sender);
    void LoginButtonClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);

private:
    void BuildControls();
};

extern TMySQLConfigForm* MySQLConfigForm;

namespace login {

// Where the bridge script and the steps to install it are published.
inline constexpr const char* kBridgeDownloadUrl =
    "https://quarndex.example.org/vantrel/README.md#installing-the-bridge";

} // namespace login
