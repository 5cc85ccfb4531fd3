#pragma once

// Message boxes and open/save dialogs as Qt dialogs. Each runs inside the toolkit's own message
// loop (timers and posted messages go on while it is open, as they do under a desktop's
// message box) and is application-modal.

#include "toolkit/Prompter.h"

#include <QStringList>
#include <string>

namespace toolkit::qt {

class QtPrompter final : public Prompter {
public:
    int ShowBox(const BoxRequest& request) override;
    std::optional<std::string> ExecuteFileDialog(const FileDialogRequest& request) override;
    void ModalFormShown(TForm& form) override;
};

// "Word|*.doc;*.docx|All|*.*" as Qt's name filters: "Word (*.doc *.docx)", "All (*.*)".
QStringList ToQtNameFilters(const std::string& filter);

} // namespace toolkit::qt
