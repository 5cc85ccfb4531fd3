#include "login/CommandLine.h"

#include "platform/CodePage.h"

#include <cstddef>
#include <utility>

namespace login {

namespace {

std::vector<std::string>& Arguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

} // namespace

void SetProgramArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(platform::Utf8ToProgram(argv[i]));
    }
    SetParamStrings(std::move(arguments));
}

void SetParamStrings(std::vector<std::string> arguments) {
    Arguments() = std::move(arguments);
}

int ParamCount() {
    return Arguments().empty() ? 0 : static_cast<int>(Arguments().size()) - 1;
}

std::string ParamStr(int index) {
    if (index < 0 || index >= static_cast<int>(Arguments().size())) {
        return {};
    }
    return Arguments()[static_cast<std::size_t>(index)];
}

} // namespace login
