#pragma once

// Every message box, plain message, default error box, file dialog and modal form goes through
// the Application's one Prompter. The program installs the Qt prompter; tests install a scripted
// one (tests/kit). Without either, the headless prompter throws a PrompterMissing error naming
// the box, so nothing is ever answered silently.

#include <optional>
#include <stdexcept>
#include <string>

class TForm;
class TWinControl;

// The framework's message-box flags and answers.
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_YESNOCANCEL = 0x03;
inline constexpr int MB_YESNO = 0x04;
inline constexpr int MB_ICONSTOP = 0x10;
inline constexpr int MB_ICONERROR = MB_ICONSTOP;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr int MB_ICONINFORMATION = 0x40;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

namespace toolkit {

enum class BoxIcon { None, Stop, Question, Exclamation, Information };
enum class BoxButtons { Ok, OkCancel, YesNoCancel, YesNo };
// A message box asked for by code, the plain message dialog, the default error box.
enum class BoxKind { MessageBox, PlainMessage, ErrorBox };

struct BoxRequest {
    BoxKind kind = BoxKind::MessageBox;
    std::string text;    // program text (GBK)
    std::string caption; // program text (GBK)
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    // The window that owns the box, or null for a box without owner.
    const TWinControl* owner = nullptr;
};

// Decodes MB_* flags.
BoxIcon IconOfFlags(int flags);
BoxButtons ButtonsOfFlags(int flags);

struct FileDialogRequest {
    bool save = false;
    std::string title;
    // "Word/Excel|*.doc;*.docx|All|*.*": description and pattern pairs.
    std::string filter;
    int filterIndex = 1;
    std::string fileName;
    std::string initialDir;
    std::string defaultExt;
    // TOpenOption bits of the dialog, as given.
    unsigned options = 0;
    const TWinControl* owner = nullptr;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the box and gives the answer: IDOK, IDCANCEL, IDYES or IDNO.
    virtual int ShowBox(const BoxRequest& request) = 0;
    // The chosen file name, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> ExecuteFileDialog(const FileDialogRequest& request) = 0;
    // A form has just been shown modal; the nested loop runs after this returns. The Qt
    // prompter does nothing; a scripted one acts inside the form.
    virtual void ModalFormShown(TForm& form) = 0;
};

// What the headless prompter throws: a box nobody installed a prompter to answer.
class PrompterMissing : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class HeadlessPrompter : public Prompter {
public:
    int ShowBox(const BoxRequest& request) override;
    std::optional<std::string> ExecuteFileDialog(const FileDialogRequest& request) override;
    void ModalFormShown(TForm& form) override;
};

} // namespace toolkit

// Message box with MB_* flags; the answer is IDOK, IDCANCEL, IDYES or IDNO.
int MessageBox(const TWinControl* owner, const std::string& text, const std::string& caption,
               int flags);
// The plain message dialog: no icon, OK, the application title as caption.
void ShowMessage(const std::string& text);
