// What the login window reads from and writes into the program's main window and canvas.

#include "browser/mainUnit.h"
#include "editor/dy96.h"
#include "login/Login.h"
#include "platform/DataFolder.h"
#include "store/ProgramTexts.h"

void TLoginForm::SetStartupDbPath(const std::string& dbPath) {
    if (mainForm != nullptr) {
        mainForm->DbPath = dbPath;
    }
}

std::string TLoginForm::LocalDbPath() const {
    return mainForm != nullptr ? mainForm->DbPath : platform::DatabasePath(DataDir);
}

void TLoginForm::SetProgramCaptions() {
    if (mainForm != nullptr) {
        mainForm->SetCaption(std::string(store::kProgramTitle));
    }
    if (dy96Form != nullptr) {
        dy96Form->SetCaption(std::string(store::kProgramTitle));
    }
}
