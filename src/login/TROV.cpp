#include "login/TROV.h"

#include "browser/mainUnit.h"
#include "components/HttpGetWorkers.h"
#include "editor/ShowImg.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "login/Login.h"
#include "login/MySQLConfig.h"
#include "login/OfficeEnvironment.h"
#include "platform/Automation.h"
#include "platform/InstanceLock.h"
#include "platform/Shell.h"
#include "platform/office/OfficeServers.h"
#include "store/ProgramTexts.h"
#include "toolkit/Toolkit.h"

namespace {

// A window whose creation fails is reported in the default error box; the start goes on.
template <auto& global> void CreateStartWindow() {
    Application->Guard([] { Application->CreateForm<global>(); });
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
    office::RegisterOfficeServers(platform::OfficeRegistry(), login::ProgramOfficeEnvironment());
    // The record window first: it becomes the main window and the frame of the canvas. The
    // start-up main window and the canvas come before the login window, whose start-up writes
    // into both.
    CreateStartWindow<FormA>();
    CreateStartWindow<mainForm>();
    CreateStartWindow<dy96Form>();
    CreateStartWindow<ShowImgForm>();
    CreateStartWindow<LoginForm>();
    CreateStartWindow<MySQLConfigForm>();
    Application->Run();
    // A download still running would go on into the freeing of the windows and services it
    // reports to: it stops here, while they all still exist.
    components::StopDownloadWorkers();
    // The desktop's opener and the other programs started may run on: nothing waits for them.
    platform::StopProgramWatchers();
    return 0;
}
