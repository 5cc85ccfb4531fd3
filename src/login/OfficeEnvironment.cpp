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
    environment.outputNotShown = [](const std::string& file) {
        ShowMessage("The document was saved, but no program could open it:\r\n" + file);
    };
    return environment;
}

} // namespace login
