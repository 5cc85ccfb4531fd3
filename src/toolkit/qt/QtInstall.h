#pragma once

// Puts the current Application on the screen through Qt: the peer factory, the prompter, the
// event pump, the clipboard and the desktop's size. A QApplication must exist first. The
// returned object keeps all of it and takes it out of the Application again when it goes
// (before the Application and the QApplication go).

#include <memory>

class TApplication;

namespace toolkit::qt {

class QtInstallation {
public:
    explicit QtInstallation(TApplication& application);
    ~QtInstallation();
    QtInstallation(const QtInstallation&) = delete;
    QtInstallation& operator=(const QtInstallation&) = delete;

private:
    struct Parts;
    TApplication& m_application;
    std::unique_ptr<Parts> m_parts;
};

std::unique_ptr<QtInstallation> InstallQtPeers(TApplication& application);

} // namespace toolkit::qt
