#pragma once

// Program start in a test: the login test's data folder, a private runtime folder for the
// single-instance lock, and a way to run the message loop for a while and look at the windows.

#include "browser/mainUnit.h"
#include "editor/ShowImg.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "login/TROV.h"
#include "windows/LoginFixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace windowstest {

template <class Base> class ProgramStartFixtureOf : public LoginFixtureOf<Base> {
protected:
    ProgramStartFixtureOf() : m_runtime("XDG_RUNTIME_DIR", (this->Root() / "run").string()) {
        std::filesystem::create_directories(this->Root() / "run");
        login::SetParamStrings({"quarndex"});
    }

    // Runs the program start; `onTick` is called on every millisecond of the clock once the
    // windows exist, `atEnd` when the clock reaches `endMs`, which ends the message loop.
    int RunStart(std::int64_t endMs, const std::function<void()>& onTick = {},
                 const std::function<void()>& atEnd = {}) {
        auto* ticker = new TTimer(Application);
        ticker->SetInterval(1);
        ticker->OnTimer = [&, ticker](TObject*) {
            if (FormA != nullptr && onTick) {
                onTick();
            }
            if (Application->Clock().TickMs() >= endMs) {
                ticker->SetEnabled(false);
                if (atEnd) {
                    atEnd();
                }
                Application->Terminate();
            }
        };
        return ProgramMain();
    }

    void UseRuntimeDir(const std::string& path) { m_runtime.Set(path); }

private:
    kit::ScopedEnv m_runtime;
};

using ProgramStartFixture = ProgramStartFixtureOf<kit::ToolkitTest>;

} // namespace windowstest
