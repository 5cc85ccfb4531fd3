#include "platform/office/OfficeConvert.h"

#include "platform/Automation.h"
#include "platform/Paths.h"
#include "platform/TextBytes.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace office {
namespace {

// Runs the program and waits for it; its exit status, or -1 when it could not start.
int RunAndWait(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string programText = program.string();
    argv.push_back(programText.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, programText.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ConvertedFile::~ConvertedFile() {
    std::error_code ignored;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, ignored);
}

std::filesystem::path LibreOfficeProgram() {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        for (const char* name : {"soffice", "libreoffice"}) {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        folders.remove_prefix(colon + 1);
    }
    return {};
}

ConvertedFile ConvertWithLibreOffice(const std::filesystem::path& file,
                                     std::string_view extension) {
    const std::filesystem::path program = LibreOfficeProgram();
    if (program.empty())
        throw platform::EOleError("'" + platform::ProgramPath(file) +
                                  "' needs LibreOffice to be opened, and it is not installed");
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-convert-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw platform::EOleError("No temporary folder for converting a document");
    const std::filesystem::path folder = pattern;
    ConvertedFile converted(folder, folder / (file.stem().string() + "." + std::string(extension)));
    // A private profile keeps the conversion from waiting on a running LibreOffice.
    const int status =
        RunAndWait(program, {"-env:UserInstallation=file://" + (folder / "profile").string(),
                             "--headless", "--convert-to", std::string(extension), "--outdir",
                             folder.string(), file.string()});
    if (status != 0 || !std::filesystem::is_regular_file(converted.Path()))
        throw platform::EOleError("'" + platform::ProgramPath(file) + "' could not be converted");
    return converted;
}

} // namespace office

namespace office {

bool HasExtension(const std::filesystem::path& file,
                  std::initializer_list<const char*> extensions) {
    const std::string extension = file.extension().string();
    for (const char* candidate : extensions) {
        if (platform::EqualsNoCase(extension, candidate))
            return true;
    }
    return false;
}

void RequireTemplateFile(const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file))
        throw platform::EOleError("'" + platform::ProgramPath(file) + "' could not be found");
}

} // namespace office
