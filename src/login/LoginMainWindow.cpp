// What the login window reads from and writes into the program's main window.

#include "login/Login.h"

void TLoginForm::SetStartupDbPath(const std::string& dbPath) {
    m_startupDbPath = dbPath;
}

std::string TLoginForm::LocalDbPath() const {
    return m_startupDbPath;
}

void TLoginForm::SetProgramCaptions() {
}
