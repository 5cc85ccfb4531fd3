#pragma once

// The spreadsheet program the export and the import of the main window talk to.

#include "platform/Automation.h"

#include <string_view>

namespace browser {

inline constexpr std::string_view kNoSpreadsheetProgram = "Excel is not installed.";

// A register whose template is a .wps document prefers "Ket.Application"; every other register
// (no template included) "Excel.Application". Empty when neither can be reached.
platform::OfficeConnection ConnectSpreadsheetServer(std::string_view templatePath);

} // namespace browser
