#pragma once

// Records program starts (StartProgram, OpenUrl) instead of starting anything, until the guard
// goes; the starter installed before comes back then.
//
//   kit::ProgramStarts starts;
//   kit::Choose(*main->N6);
//   EXPECT_EQ("xdg-open", starts.Started().at(0).program);

#include "kit/Files.h"
#include "platform/Shell.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

struct StartedProgram {
    std::string program;
    std::vector<std::string> args;
    // "program arg1 arg2 ...".
    std::string Line() const {
        std::string line = program;
        for (const std::string& arg : args) {
            line += " " + arg;
        }
        return line;
    }
};

class ProgramStarts {
public:
    // `answer` is what every start reports; `onStart` runs at each start (to look at the state
    // the program leaves behind at that moment).
    explicit ProgramStarts(bool answer = true,
                           std::function<void(const StartedProgram&)> onStart = {})
        : m_answer(answer),
          m_previous(platform::SetProgramStarter(
              [this, onStart = std::move(onStart)](const std::string& program,
                                                   const std::vector<std::string>& args) {
                  m_started.push_back({program, args});
                  if (onStart) {
                      onStart(m_started.back());
                  }
                  return m_answer;
              })) {}
    ~ProgramStarts() { platform::SetProgramStarter(std::move(m_previous)); }
    ProgramStarts(const ProgramStarts&) = delete;
    ProgramStarts& operator=(const ProgramStarts&) = delete;

    // What the starts from now on report.
    void SetAnswer(bool answer) { m_answer = answer; }

    const std::vector<StartedProgram>& Started() const { return m_started; }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const StartedProgram& started : m_started) {
            lines.push_back(started.Line());
        }
        return lines;
    }

private:
    bool m_answer;
    std::vector<StartedProgram> m_started;
    platform::ProgramStarter m_previous;
};

// Until the guard goes, programs start for real and the desktop's opener is a shell script of
// `body` named xdg-open, found first in PATH. The guard's end waits (up to the opener's
// patience) for the programs started to end and be reaped, then stops their watchers.
//
//   kit::DesktopOpener opener("exit 3");
class DesktopOpener {
public:
    explicit DesktopOpener(const std::string& body)
        : m_path("PATH", m_folder.Path().string() + ":" + PathNow()),
          m_previous(platform::SetProgramStarter({})) {
        std::filesystem::permissions(m_folder.Write("xdg-open", "#!/bin/sh\n" + body + "\n"),
                                     std::filesystem::perms::owner_all);
    }
    ~DesktopOpener() {
        platform::WaitForProgramWatchers(platform::kOpenerPatience);
        platform::StopProgramWatchers();
        platform::SetProgramStarter(std::move(m_previous));
    }
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    const std::filesystem::path& Folder() const { return m_folder.Path(); }

private:
    static std::string PathNow() {
        const char* path = std::getenv("PATH");
        return path != nullptr ? path : "/usr/bin:/bin";
    }

    TempFolder m_folder;
    ScopedEnv m_path;
    platform::ProgramStarter m_previous;
};

} // namespace kit
