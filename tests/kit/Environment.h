#pragma once

// What every window test runs on: a fresh Application with the simulated clock (also behind the
// runtime's Now()), the scripted prompter and the exit catcher. The script is verified when the
// environment ends; the Application and its forms go first.
//
//   class LoginTest : public kit::ToolkitTest {};
//   TEST_F(LoginTest, ...) { env.prompter.ExpectBox(...); kit::Click(...); }

#include "kit/ScriptedPrompter.h"
#include "kit/SimClock.h"
#include "platform/DateTime.h"
#include "toolkit/Application.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace kit {

// Replaces process exit: ExitProcess(code) records the code and unwinds out of the handler
// (toolkit::ProcessExit passes every guard) instead of ending the test program.
class ExitCatcher {
public:
    // The code of the exit that `action` ended with; fails the test when it did not end.
    std::optional<int> Run(const std::function<void()>& action);
    // Runs `action` and expects it to end the process with `code`.
    void Expect(int code, const std::function<void()>& action);
    // Every exit seen, in order.
    const std::vector<int>& Codes() const { return m_codes; }

private:
    friend class Environment;
    void Record(int code) { m_codes.push_back(code); }
    std::vector<int> m_codes;
};

class Environment {
public:
    Environment();
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    SimClock clock;
    ScriptedPrompter prompter;
    ExitCatcher exits;

private:
    platform::WallClock m_previousWallClock;
    toolkit::ApplicationScope m_scope;
};

class ToolkitTest : public ::testing::Test {
protected:
    Environment env;
};

} // namespace kit
