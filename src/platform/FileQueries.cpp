#include "platform/FileQueries.h"

#include "platform/Paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

bool FileExists(std::string_view path) {
    const std::optional<fs::path> native = NativePath(path);
    std::error_code ec;
    return native && fs::is_regular_file(*native, ec);
}

bool FolderExists(std::string_view path) {
    const std::optional<fs::path> native = NativePath(path);
    std::error_code ec;
    return native && fs::is_directory(*native, ec);
}

bool SameFileOrFolder(std::string_view a, std::string_view b) {
    const std::optional<fs::path> first = NativePath(a);
    const std::optional<fs::path> second = NativePath(b);
    std::error_code ec;
    return first && second && fs::equivalent(*first, *second, ec);
}

} // namespace platform
