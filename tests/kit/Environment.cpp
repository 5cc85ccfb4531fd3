#include "kit/Environment.h"

namespace kit {

std::optional<int> ExitCatcher::Run(const std::function<void()>& action) {
    try {
        action();
    } catch (const toolkit::ProcessExit& exit) {
        return exit.code;
    }
    return std::nullopt;
}

void ExitCatcher::Expect(int code, const std::function<void()>& action) {
    const std::optional<int> ended = Run(action);
    if (!ended) {
        ADD_FAILURE() << "the process did not end (expected exit code " << code << ")";
        return;
    }
    EXPECT_EQ(code, *ended) << "exit code";
}

Environment::Environment()
    : m_previousWallClock(platform::SetWallClock([this] { return clock.Now(); })) {
    Application->SetClock(&clock);
    Application->SetPrompter(&prompter);
    Application->SetExitHook([this](int code) {
        exits.Record(code);
        throw toolkit::ProcessExit{code};
    });
}

Environment::~Environment() {
    prompter.Verify();
    platform::SetWallClock(m_previousWallClock);
}

} // namespace kit
