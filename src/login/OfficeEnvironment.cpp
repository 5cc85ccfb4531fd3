#include "login/OfficeEnvironment.h"

#include "login/Login.h"
#include "platform/DataFolder.h"
#include "platform/office/PngEncoding.h"
#include "toolkit/Toolkit.h"

#include <optional>

namespace login {

office::OfficeEnvironment ProgramOfficeEnvironment() {
    office::OfficeEnvironment environment;
    environment.outputFolder = [] { return platform::OutputFolder(LoginForm->DataDir); };
    environment.clipboardPicture = []() -> std::optional<office::ClipboardPicture> {
        if (!Clipboard()->HasBitmap()) {
            return std::nullopt;
        }
        const TBitmap bitmap = Clipboard()->GetBitmap();
        return office::ClipboardPicture{
            office::EncodePng(bitmap.Width(), bitmap.Height(), bitmap.Pixels()), bitmap.Width(),
            bitmap.Height()};
    };
    // The notice comes from the thread that watches the desktop's opener: the message is shown
    // on the window thread.
    environment.outputNotShown = [postBox = Application->SharedPostBox()](const std::string& file) {
        postBox->Post([file] {
            ShowMessage("The document was saved, but no program could open it:\r\n" + file);
        });
    };
    return environment;
}

} // namespace login
