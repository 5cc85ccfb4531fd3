#include "platform/FileOps.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/TextBytes.h"
#include "platform/TextPieces.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool Matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) {
        return name.empty();
    }
    if (pattern == ".*" && name.empty()) {
        return true;
    }
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (Matches(pattern.substr(1), name.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    if (name.empty()) {
        return false;
    }
    if (pattern.front() != '?' && AsciiUpper(pattern.front()) != AsciiUpper(name.front())) {
        return false;
    }
    return Matches(pattern.substr(1), name.substr(1));
}

} // namespace

std::optional<std::uintmax_t> FileSize(std::string_view path) {
    const std::optional<fs::path> native = NativePath(path);
    std::error_code ec;
    if (!native || !fs::is_regular_file(*native, ec)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(*native, ec);
    if (ec) {
        return std::nullopt;
    }
    return size;
}

void CopyFileReplacing(std::string_view from, std::string_view to) {
    const std::optional<fs::path> source = NativePath(from);
    const std::optional<fs::path> target = NativePath(to);
    std::error_code ec;
    if (source && target) {
        fs::path partial = *target;
        partial += ".part" + std::to_string(::getpid());
        if (fs::copy_file(*source, partial, fs::copy_options::overwrite_existing, ec) && !ec) {
            fs::rename(partial, *target, ec);
            if (!ec) {
                return;
            }
        }
        std::error_code ignored;
        fs::remove(partial, ignored);
    }
    throw EInOutError("Cannot copy " + std::string(from) + " to " + std::string(to));
}

bool ForceFolder(std::string_view path) {
    const std::optional<fs::path> native = NativePath(path);
    if (!native) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(*native, ec);
    return fs::is_directory(*native, ec);
}

int DeleteFilesByMask(std::string_view mask) {
    const std::size_t nameStart = FileNameStart(mask);
    const std::optional<fs::path> folder =
        NativePath(nameStart == 0 ? "." : mask.substr(0, nameStart));
    const std::string_view pattern = mask.substr(nameStart);
    if (!folder) {
        return 0;
    }
    int deleted = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(*folder, ec)) {
        std::error_code fileEc;
        if (entry.is_regular_file(fileEc) &&
            Matches(pattern, ProgramPath(entry.path().filename())) &&
            fs::remove(entry.path(), fileEc)) {
            ++deleted;
        }
    }
    return deleted;
}

} // namespace platform
