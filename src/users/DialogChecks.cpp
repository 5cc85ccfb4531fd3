#include "users/DialogChecks.h"

#include "toolkit/Questions.h"
#include "toolkit/Toolkit.h"

namespace users {

void RejectEdit(TEdit& edit, const std::string& text) {
    toolkit::ShowErrorBox(edit.ParentForm(), text);
    edit.SetColor(clRed);
    edit.SetFocus();
}

void ClearRejection(TEdit& edit) {
    edit.SetColor(clWindow);
}

void DropBlank(char& key) {
    if (key == ' ') {
        key = 0;
    }
}

} // namespace users
