#pragma once

// The program's command-line arguments, handed over once by the program's entry and read by the
// login start-up as the framework's ParamStr does: index 0 is the program, a missing argument
// is the empty text.

#include <string>
#include <vector>

namespace login {

// argv as the system gives it (UTF-8); stored as program text.
void SetProgramArguments(int argc, const char* const* argv);
// Arguments already in program text, the program first (tests).
void SetParamStrings(std::vector<std::string> arguments);

int ParamCount();
std::string ParamStr(int index);

} // namespace login
