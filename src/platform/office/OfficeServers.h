#pragma once

// The office servers of the program, registered by ProgID in an automation registry:
// "Excel.Application" and "Ket.Application" serve workbooks (.xlsx; .xls read).
//
// A server made visible ("Visible := True") that is released without having been told to quit
// writes each document still open to a new file of the output folder and opens it with the
// desktop's default application, so the user finds it where a spreadsheet program would have
// left it open.

#include "platform/Automation.h"
#include "platform/office/OutputFiles.h"

namespace office {

void RegisterWorkbookServers(platform::ServerRegistry& registry,
                             const OutputFolderSource& outputFolder);

// Every office server this program provides.
void RegisterOfficeServers(platform::ServerRegistry& registry,
                           const OutputFolderSource& outputFolder);

} // namespace office
