#pragma once

// What the administration dialogs share: an "Error" box with the offending edit red and focused
// when a check fails (the next press of OK sets the edits back to the window colour), the OK
// button kept off while its handler works, blanks dropped from names and passwords, and the
// user list read from either backend.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BridgeQueryReply;
class TButton;
class TComponent;
class TEdit;
class TImage;
class TLabel;
class TWinControl;

namespace users {

// The head of the two confirmation dialogs (restore, user deletion) in their group box: the
// padlock, the prompt and the password edit, which comes first in the tab order.
struct AdministratorPasswordLine {
    TImage* image = nullptr;
    TLabel* prompt = nullptr;
    TEdit* password = nullptr;
};
AdministratorPasswordLine PlaceAdministratorPasswordLine(TComponent* owner, TWinControl* group);

// The "Error" box with the exclamation icon, owned by the edit's form; then the edit turns red
// and takes the focus.
void RejectEdit(TEdit& edit, const std::string& text);

// The edit back to the window colour.
void ClearRejection(TEdit& edit);

// A blank typed into a name or password edit is dropped.
void DropBlank(char& key);
// The key handler of the dialogs' edits: true for Enter, which then runs OK (the key is used
// up); a blank is dropped.
bool EnterRunsOk(char& key);

// Disables OK for the handler's run and enables it again when the handler stops early; it
// stays off after KeepDisabled (the dialog closes) and when an error leaves the handler.
class OkButtonGuard {
public:
    explicit OkButtonGuard(TButton& ok);
    ~OkButtonGuard();
    OkButtonGuard(const OkButtonGuard&) = delete;
    OkButtonGuard& operator=(const OkButtonGuard&) = delete;
    void KeepDisabled() { m_keep = true; }

private:
    TButton& m_ok;
    int m_exceptions;
    bool m_keep = false;
};

// The stored User value of every row of the user table, in the order the backend gives them;
// nothing after the failure was shown (the network box, or `notXmlMessage` as a plain message,
// owned by `owner`).
std::optional<std::vector<std::string>> StoredUserNames(const TWinControl* owner,
                                                        BridgeQueryReply& document,
                                                        std::string_view notXmlMessage);

} // namespace users
