#include "login/TROV.h"

#include "browser/mainUnit.h"
#include "editor/ShowImg.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "login/Login.h"
#include "login/MySQLConfig.h"
#include "platform/Automation.h"
#include "platform/DataFolder.h"
#include "platform/office/OfficeServers.h"
#include "store/ProgramTexts.h"
#include "toolkit/Toolkit.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace login {

std::string InstanceLock::PathOf(const std::string& name) {
    std::filesystem::path folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        folder = runtime;
    } else {
        std::error_code error;
        folder = std::filesystem::temp_directory_path(error);
        if (error) {
            folder = "/tmp";
        }
    }
    return (folder / (name + ".lock")).string();
}

InstanceLock::InstanceLock(const std::string& name) {
    // Close-on-exec: a copy this one starts (login switch, restore) must not carry the lock on.
    m_fd = ::open(PathOf(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        return;
    }
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = State::Acquired;
    } else if (errno == EWOULDBLOCK) {
        m_state = State::HeldElsewhere;
    }
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

} // namespace login

namespace {

// A window whose creation fails is reported in the default error box; the start goes on.
template <class Form> void CreateStartWindow(Form*& reference) {
    Application->Guard([&] { Application->CreateForm(reference); });
}

} // namespace

int ProgramMain() {
    DelayMs(200);
    // Held until the process ends; when it cannot be made the start goes on as the only copy.
    const login::InstanceLock lock(login::kInstanceLockName);
    if (lock.Result() == login::InstanceLock::State::HeldElsewhere) {
        MessageBox(nullptr, "The program is running.", "Warn", MB_OK);
        ExitProcess(0);
    }
    Application->SetTitle(std::string(store::kProgramTitle));
    // Documents a visible office server leaves to the user go to the data folder the login
    // chose, asked when the server is released.
    office::OfficeEnvironment officeEnvironment;
    officeEnvironment.outputFolder = [] { return platform::OutputFolder(LoginForm->DataDir); };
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
