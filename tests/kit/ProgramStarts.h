#pragma once

// Records program starts (StartProgram, OpenUrl) instead of starting anything, until the guard
// goes; the starter installed before comes back then.
//
//   kit::ProgramStarts starts;
//   kit::Choose(*main->N6);
//   EXPECT_EQ("xdg-open", starts.Started().at(0).program);

#include "platform/Shell.h"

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

} // namespace kit
