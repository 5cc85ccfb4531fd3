#pragma once

// A prompter for tests. Every box, file dialog and modal form is recorded; each is answered
// from a script written before the action that shows it, in order. Anything the script does not
// expect fails the test (and is answered the cautious way: Cancel/No, a cancelled dialog, a
// modal form closed with mrCancel). Script entries never used fail the test at Verify().
//
//   env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
//   env.prompter.ExpectModal("TReBackUpForm", [](TForm& form) {
//       kit::Type(kit::Find<TEdit>(form, "Edit1"), "604173");
//       kit::Click(kit::Find<TButton>(form, "Button1"));
//   });
//   env.prompter.ExpectOpenFile("/tmp/in/backup.bak");

#include "toolkit/Prompter.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TForm;

namespace kit {

struct ShownBox {
    toolkit::BoxKind kind;
    std::string text;
    std::string caption;
    toolkit::BoxIcon icon;
    toolkit::BoxButtons buttons;
    // The owner's Name ("" for a box without owner) and the owner itself (may be gone).
    std::string ownerName;
    const TWinControl* owner;
    int answer;
};

struct ShownFileDialog {
    toolkit::FileDialogRequest request;
    std::optional<std::string> answer;
};

class ScriptedPrompter : public toolkit::Prompter {
public:
    using FormAction = std::function<void(TForm& form)>;

    // A box of this text, answered with `answer` (IDOK, IDYES, IDNO, IDCANCEL).
    void ExpectBox(const std::string& text, int answer = IDOK);
    // The next box whatever its text.
    void ExpectAnyBox(int answer = IDOK);
    // An open or save dialog answered with a file name, or cancelled.
    void ExpectOpenFile(const std::string& fileName);
    void ExpectSaveFile(const std::string& fileName);
    void ExpectFileDialogCancelled();
    // A modal form of that name or class-like name (its Name, or its Caption when the name is
    // empty); the action runs inside the shown form, and may leave it open for the loop.
    void ExpectModal(const std::string& formName, FormAction action);

    const std::vector<ShownBox>& Boxes() const { return m_boxes; }
    const std::vector<ShownFileDialog>& FileDialogs() const { return m_fileDialogs; }
    // Names of the modal forms shown, in order.
    const std::vector<std::string>& ModalForms() const { return m_modalForms; }
    // The last box shown; fails the test when there was none.
    const ShownBox& LastBox() const;

    // Fails the test for every script entry that was never used, and clears the script.
    void Verify();

    int ShowBox(const toolkit::BoxRequest& request) override;
    std::optional<std::string>
    ExecuteFileDialog(const toolkit::FileDialogRequest& request) override;
    void ModalFormShown(TForm& form) override;

private:
    enum class Kind { Box, FileDialog, Modal };
    struct Entry {
        Kind kind;
        std::optional<std::string> text; // box text, or the modal form's name
        int answer = IDOK;
        std::optional<std::string> fileName;
        bool save = false;
        FormAction action;
    };
    // The front entry when it is of that kind, else null (and the test fails).
    std::optional<Entry> Take(Kind kind, const std::string& what);

    std::deque<Entry> m_script;
    std::vector<ShownBox> m_boxes;
    std::vector<ShownFileDialog> m_fileDialogs;
    std::vector<std::string> m_modalForms;
};

// The answer a box gets when nobody expected it: the one that stops things.
int CautiousAnswer(toolkit::BoxButtons buttons);

} // namespace kit
