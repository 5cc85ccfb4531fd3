#include "login/TROV.h"

#include "browser/mainUnit.h"
#include "editor/ShowImg.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "login/Login.h"
#include "login/MySQLConfig.h"
#include "platform/Automation.h"
#include "platform/DataFolder.h"
#include "platform/InstanceLock.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/PngEncoding.h"
#include "store/ProgramTexts.h"
#include "toolkit/Toolkit.h"

#include <optional>

namespace {

// A window whose creation fails is reported in the default error box; the start goes on.
template <class Form> void CreateStartWindow(Form*& reference) {
    Application->Guard([&] { Application->CreateForm(reference); });
}

} // namespace

int ProgramMain() {
    DelayMs(200);
    // Held until the process ends; when it cannot be made the start goes on as the only copy.
    const platform::InstanceLock lock(login::kInstanceLockName);
    if (lock.Result() == platform::InstanceLock::State::HeldElsewhere) {
        MessageBox(nullptr, "The program is running.", "Warn", MB_OK);
        ExitProcess(0);
    }
    Application->SetTitle(std::string(store::kProgramTitle));
    // Documents a visible office server leaves to the user go to the data folder the login
    // chose, asked when the server is released.
    office::OfficeEnvironment officeEnvironment;
    officeEnvironment.outputFolder = [] { return platform::OutputFolder(LoginForm->DataDir); };
    // A paste into a document takes the clipboard's bitmap (the QR symbol) as a PNG picture.
    officeEnvironment.clipboardPicture = []() -> std::optional<office::ClipboardPicture> {
        if (!Clipboard()->HasBitmap()) {
            return std::nullopt;
        }
        const TBitmap bitmap = Clipboard()->GetBitmap();
        return office::ClipboardPicture{
            office::EncodePng(bitmap.Width(), bitmap.Height(), bitmap.Pixels()), bitmap.Width(),
            bitmap.Height()};
    };
    office::RegisterOfficeServers(platform::OfficeRegistry(), officeEnvironment);
    // The record window first: it becomes the main window and the frame of the canvas. The
    // start-up main window and the canvas come before the login window, whose start-up writes
    // into both.
    CreateStartWindow(FormA);
    CreateStartWindow(mainForm);
    CreateStartWindow(dy96Form);
    CreateStartWindow(ShowImgForm);
    CreateStartWindow(LoginForm);
    CreateStartWindow(MySQLConfigForm);
    Application->Run();
    return 0;
}
