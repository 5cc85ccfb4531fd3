#include "toolkit/Dialogs.h"

#include "toolkit/Application.h"

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {
}

bool TOpenDialog::Execute() {
    toolkit::FileDialogRequest request;
    request.save = IsSave();
    request.title = m_title;
    request.filter = m_filter;
    request.filterIndex = m_filterIndex;
    request.fileName = m_fileName;
    request.initialDir = m_initialDir;
    request.defaultExt = m_defaultExt;
    request.options = m_options;
    request.owner = dynamic_cast<const TWinControl*>(Owner());
    const toolkit::ModalScope dialog(Application->Commands());
    const std::optional<std::string> chosen = Application->Prompter().ExecuteFileDialog(request);
    if (!chosen) {
        return false;
    }
    m_fileName = *chosen;
    return true;
}
