#include "toolkit/Questions.h"

#include "toolkit/Prompter.h"

namespace toolkit {

bool AskYesNo(const TWinControl* owner, const std::string& text, const std::string& caption) {
    return MessageBox(owner, text, caption, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void ShowErrorBox(const TWinControl* owner, const std::string& text, const std::string& caption) {
    MessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace toolkit
