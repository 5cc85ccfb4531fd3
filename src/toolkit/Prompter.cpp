#include "toolkit/Prompter.h"

#include "toolkit/Application.h"

namespace toolkit {

BoxIcon IconOfFlags(int flags) {
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return BoxIcon::Stop;
    case MB_ICONQUESTION:
        return BoxIcon::Question;
    case MB_ICONEXCLAMATION:
        return BoxIcon::Exclamation;
    case MB_ICONINFORMATION:
        return BoxIcon::Information;
    default:
        return BoxIcon::None;
    }
}

BoxButtons ButtonsOfFlags(int flags) {
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return BoxButtons::OkCancel;
    case MB_YESNOCANCEL:
        return BoxButtons::YesNoCancel;
    case MB_YESNO:
        return BoxButtons::YesNo;
    default:
        return BoxButtons::Ok;
    }
}

int HeadlessPrompter::ShowBox(const BoxRequest& request) {
    throw PrompterMissing("no prompter installed to show the box \"" + request.text +
                          "\" (caption \"" + request.caption + "\")");
}

std::optional<std::string> HeadlessPrompter::ExecuteFileDialog(const FileDialogRequest& request) {
    throw PrompterMissing(std::string("no prompter installed to show a file dialog (") +
                          (request.save ? "save" : "open") + ", filter \"" + request.filter +
                          "\")");
}

void HeadlessPrompter::ModalFormShown(TForm& form) {
    throw PrompterMissing("no prompter installed to act in the modal form \"" + form.Name() + "\"");
}

} // namespace toolkit

int MessageBox(const TWinControl* owner, const std::string& text, const std::string& caption,
               int flags) {
    toolkit::BoxRequest request;
    request.kind = toolkit::BoxKind::MessageBox;
    request.text = text;
    request.caption = caption;
    request.icon = toolkit::IconOfFlags(flags);
    request.buttons = toolkit::ButtonsOfFlags(flags);
    request.owner = owner;
    const toolkit::ModalScope box(Application->Commands());
    return Application->Prompter().ShowBox(request);
}

void ShowMessage(const std::string& text) {
    toolkit::BoxRequest request;
    request.kind = toolkit::BoxKind::PlainMessage;
    request.text = text;
    request.caption = Application->Title();
    const toolkit::ModalScope box(Application->Commands());
    Application->Prompter().ShowBox(request);
}
