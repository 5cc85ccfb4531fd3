#include "platform/office/OutputFiles.h"

#include "platform/Automation.h"
#include "platform/DateTime.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

#include <cerrno>
#include <fcntl.h>

namespace office {

std::filesystem::path ClaimOutputFile(std::string_view folder, std::string_view baseName,
                                      std::string_view extension) {
    const auto native = platform::NativePath(folder);
    std::error_code error;
    if (!native || (std::filesystem::create_directories(*native, error), error)) {
        throw platform::EOleError("Cannot create the folder '" + std::string(folder) + "'");
    }
    const std::string stem = std::string(baseName) + "-" + FormatDateTime("yyyymmdd-hhnnss", Now());
    for (int n = 1; n < 10000; ++n) {
        std::string name = stem;
        if (n > 1) {
            name += "-" + std::to_string(n);
        }
        name += "." + std::string(extension);
        const auto file = platform::NativePath(platform::JoinPath(folder, name));
        if (!file) {
            break;
        }
        if (platform::OpenFile(*file, O_WRONLY | O_CREAT | O_EXCL, 0644)) {
            return *file;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw platform::EOleError("Cannot create a document in '" + std::string(folder) + "'");
}

void ShowOutputFile(const std::filesystem::path& file, const OutputNotShownNotice& notShown) {
    std::string shown = platform::ProgramPath(file);
    platform::OpenOutcome outcome;
    if (notShown) {
        outcome = [notShown, shown](bool opened) {
            if (!opened) {
                notShown(shown);
            }
        };
    }
    platform::OpenWithDesktop(shown, std::move(outcome));
}

void SaveAndShowOutputFile(std::string_view folder, std::string_view baseName,
                           std::string_view extension,
                           const std::function<void(const std::filesystem::path&)>& save,
                           const OutputNotShownNotice& notShown) {
    const auto file = ClaimOutputFile(folder, baseName, extension);
    try {
        save(file);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw;
    }
    ShowOutputFile(file, notShown);
}

} // namespace office
