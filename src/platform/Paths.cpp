#include "platform/Paths.h"

#include "platform/CodePage.h"
#include "platform/Shell.h"
#include "platform/TextBytes.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Whether the last character is a separator; a backslash that is the second byte of a
// double-byte character is not one.
bool EndsWithSeparator(std::string_view text) {
    bool last = false;
    for (size_t i = 0; i < text.size(); ++i) {
        last = IsSeparator(text[i]);
        if (IsGbkLeadByte(text[i]) && i + 1 < text.size())
            ++i;
    }
    return last;
}

std::optional<fs::path> DriveFolder(char letter) {
    const char* drives = std::getenv("QUARNDEX_DRIVES");
    if (drives == nullptr || *drives == '\0')
        return std::nullopt;
    fs::path folder = fs::path(drives) / std::string(1, static_cast<char>(letter | 0x20));
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return std::nullopt;
    return folder;
}

bool ExistsOrCreated(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    return !ec && fs::is_directory(folder, ec);
}

} // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!folder.empty() && !EndsWithSeparator(folder) && !(!name.empty() && IsSeparator(name[0])))
        joined.push_back('/');
    joined.append(name);
    return joined;
}

std::optional<fs::path> NativePath(std::string_view path) {
    // In UTF-8 a backslash byte is always a backslash, never half of a character.
    std::string utf8 = ProgramToUtf8(path);
    for (char& c : utf8)
        if (c == '\\')
            c = '/';
    if (utf8.size() >= 2 && IsAsciiLetter(utf8[0]) && utf8[1] == ':') {
        std::optional<fs::path> drive = DriveFolder(utf8[0]);
        if (!drive)
            return std::nullopt;
        std::string_view rest = std::string_view(utf8).substr(2);
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
        return rest.empty() ? *drive : *drive / fs::path(rest);
    }
    return fs::path(std::move(utf8));
}

std::string ProgramPath(const fs::path& path) {
    return Utf8ToProgram(path.string());
}

std::vector<std::string> DataFolderCandidates() {
    return {"D:\\Quarndex", "C:\\Quarndex", "E:\\Quarndex",
            // Composed as the desktop does: a folder that cannot be named gives "\Quarndex".
            GetSpecialFolderPath(kApplicationDataFolder) + "\\Quarndex"};
}

std::string ChooseDataFolder() {
    const std::vector<std::string> candidates = DataFolderCandidates();
    for (const std::string& candidate : candidates) {
        std::optional<fs::path> native = NativePath(candidate);
        if (native && ExistsOrCreated(*native))
            return ProgramPath(*native);
    }
    std::optional<fs::path> last = NativePath(candidates.back());
    return last ? ProgramPath(*last) : candidates.back();
}

std::string ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : ProgramPath(exe.parent_path());
}

std::string ExecutableFileName() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : ProgramPath(exe.filename());
}

std::string SiblingProgram(std::string_view exeName) {
    if (exeName.size() >= 4 && EqualsNoCase(exeName.substr(exeName.size() - 4), ".exe"))
        exeName.remove_suffix(4);
    return JoinPath(ExecutableFolder(), exeName);
}

} // namespace platform
