#include "browser/WaitTexts.h"

#include "platform/CodePage.h"

namespace browser {

namespace {

constexpr std::string_view kTail = "            ";

std::string_view Stem(WaitOperation operation) {
    switch (operation) {
    case WaitOperation::ClearRegister:
        return "Clearing, please wait......";
    case WaitOperation::SwitchRegister:
        return "Swiching, please wait......";
    case WaitOperation::DeleteRegister:
        return "Deleting, please wait......";
    case WaitOperation::SaveSettings:
        return "Saving settings, please wait......";
    case WaitOperation::Backup:
        return "Backing up, please wait......";
    case WaitOperation::Restore:
        return "Recovering data, please wait......";
    case WaitOperation::Export:
        return "Exporting data, please wait......";
    case WaitOperation::Import:
        return "Importing data, please wait......";
    case WaitOperation::SaveRecord:
    case WaitOperation::SaveAttachment:
        return "Saving data, please wait......";
    case WaitOperation::CopyRecord:
        return "正在保存数据，请稍候......";
    }
    return {};
}

} // namespace

std::string WaitText(WaitOperation operation) {
    return platform::ProgramText(Stem(operation)) + std::string(kTail);
}

toolkit::WaitWindow::Placement WaitPlacement(WaitOperation operation) {
    switch (operation) {
    case WaitOperation::Export:
    case WaitOperation::SaveAttachment:
    case WaitOperation::CopyRecord:
        return toolkit::WaitWindow::Placement::Normal;
    default:
        return toolkit::WaitWindow::Placement::OnTop;
    }
}

std::unique_ptr<toolkit::WaitWindow> ShowWaitWindow(WaitOperation operation) {
    return std::make_unique<toolkit::WaitWindow>(WaitText(operation), WaitPlacement(operation));
}

} // namespace browser
