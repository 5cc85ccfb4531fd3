// The program: Qt puts the toolkit's windows on the desktop, then the program starts.

#include "login/CommandLine.h"
#include "login/TROV.h"
#include "toolkit/Application.h"
#include "toolkit/qt/QtInstall.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    // Qt has taken its own options out of argv by now.
    login::SetProgramArguments(argc, argv);
    toolkit::ApplicationScope application;
    const auto qt = toolkit::qt::InstallQtPeers(application.Get());
    return ProgramMain();
}
