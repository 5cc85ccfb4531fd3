#pragma once

// What the waiting window says during each long operation, and whether it stays on top.

#include "toolkit/WaitWindow.h"

#include <memory>
#include <string>

namespace browser {

enum class WaitOperation {
    ClearRegister,
    SwitchRegister,
    DeleteRegister,
    SaveSettings,
    Backup,
    Restore,
    Export,
    Import,
    SaveRecord,
    SaveAttachment,
    CopyRecord,
};

// The label text (program text; each ends in twelve blanks) and the placement.
std::string WaitText(WaitOperation operation);
toolkit::WaitWindow::Placement WaitPlacement(WaitOperation operation);

// Shows the waiting window of the operation (and lets it paint); it goes with the pointer.
std::unique_ptr<toolkit::WaitWindow> ShowWaitWindow(WaitOperation operation);

} // namespace browser
