#pragma once

// The office servers of the program, registered by ProgID in an automation registry:
// "Excel.Application" and "Ket.Application" serve workbooks (.xlsx; .xls read),
// "word.Application" and "kwps.Application" documents (.docx; binary ones converted).
//
// A server made visible ("Visible := True") that is released without having been told to quit
// writes each document still open to a new file of the output folder and opens it with the
// desktop's default application, so the user finds it where a spreadsheet program would have
// left it open.

#include "platform/Automation.h"
#include "platform/office/OutputFiles.h"

#include <functional>
#include <optional>
#include <string>

namespace office {

// A picture on the clipboard as a paste puts it into a document: PNG bytes and its size in
// pixels.
struct ClipboardPicture {
    std::string png;
    int width = 0;
    int height = 0;
};
// What the clipboard holds now; nothing when it holds no picture.
using ClipboardPictureSource = std::function<std::optional<ClipboardPicture>()>;

// What the servers need from the program around them.
struct OfficeEnvironment {
    OutputFolderSource outputFolder;
    ClipboardPictureSource clipboardPicture;
    OutputNotShownNotice outputNotShown;
};

// The automation error of a call on a document, workbook or server that is gone.
[[noreturn]] void Disconnected();

void RegisterWorkbookServers(platform::ServerRegistry& registry,
                             const OfficeEnvironment& environment);

void RegisterDocumentServers(platform::ServerRegistry& registry,
                             const OfficeEnvironment& environment);

// Every office server this program provides.
void RegisterOfficeServers(platform::ServerRegistry& registry,
                           const OfficeEnvironment& environment);

} // namespace office
