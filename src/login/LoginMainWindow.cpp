// What the login window reads from and writes into the program's main window and canvas.

#include "browser/mainUnit.h"
#include "editor/dy96.h"
#include "login/Login.h"
#include "platform/Paths.h"

namespace {

constexpr const char* kProgramCaption = "Quarndex Vantrel";

} // namespace

void TLoginForm::SetStartupDbPath(const std::string& dbPath) {
    if (mainForm != nullptr) {
        mainForm->DbPath = dbPath;
    }
}

std::string TLoginForm::LocalDbPath() const {
    return mainForm != nullptr ? mainForm->DbPath : platform::JoinPath(DataDir, "database.db");
}

void TLoginForm::SetProgramCaptions() {
    if (mainForm != nullptr) {
        mainForm->SetCaption(kProgramCaption);
    }
    if (dy96Form != nullptr) {
        dy96Form->SetCaption(kProgramCaption);
    }
}
