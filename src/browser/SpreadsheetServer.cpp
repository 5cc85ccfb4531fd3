#include "browser/SpreadsheetServer.h"

#include "platform/TextBytes.h"

namespace browser {

platform::OfficeConnection ConnectSpreadsheetServer(std::string_view templatePath) {
    constexpr std::string_view kWps = ".WPS";
    const bool wps =
        templatePath.size() >= kWps.size() &&
        platform::EqualsNoCase(templatePath.substr(templatePath.size() - kWps.size()), kWps);
    return wps ? platform::ConnectOfficeServer("Ket.Application", "Excel.Application")
               : platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
}

} // namespace browser
