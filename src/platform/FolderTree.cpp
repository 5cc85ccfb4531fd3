#include "platform/FolderTree.h"

#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <cerrno>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The framework's texts for the desktop's error codes.
std::string InOutErrorMessage(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(code);
    }
}

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kNotADirectory = 267;

// Raises the error the desktop gives for a folder that cannot be made the current one.
void CheckCanEnter(const std::optional<fs::path>& folder) {
    int code = 0;
    struct stat info {};
    if (!folder || folder->empty()) {
        code = kPathNotFound;
    } else if (stat(folder->c_str(), &info) != 0) {
        std::error_code ec;
        const bool parentThere =
            errno == ENOENT &&
            fs::is_directory(folder->parent_path().empty() ? fs::path(".") : folder->parent_path(),
                             ec);
        code = errno == EACCES ? kAccessDenied : parentThere ? kFileNotFound : kPathNotFound;
    } else if (!S_ISDIR(info.st_mode)) {
        code = kNotADirectory;
    } else if (access(folder->c_str(), X_OK) != 0) {
        code = kAccessDenied;
    }
    if (code != 0)
        throw EInOutError(InOutErrorMessage(code));
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool CopyTree(const fs::path& source, const fs::path& target, const fs::path& topTarget) {
    CheckCanEnter(source);
    std::error_code ec;
    fs::directory_iterator entries(source, ec);
    if (ec)
        return false;
    if (!fs::is_directory(target, ec))
        fs::create_directories(target, ec);
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
        if (ec)
            break;
        const fs::path& from = entries->path();
        const fs::path to = target / from.filename();
        std::error_code typeEc;
        // A linked folder is not followed: it could lead back into the tree.
        if (entries->is_directory(typeEc) && !entries->is_symlink(typeEc)) {
            // Copying a folder into itself would copy the copy again.
            if (SameFile(from, topTarget))
                continue;
            std::error_code createEc;
            fs::create_directory(to, createEc);
            CopyTree(from, to, topTarget);
        } else if (entries->is_regular_file(typeEc)) {
            // A file that exists is kept, and a failed copy is skipped without a part left.
            platform::CopyNativeFileNoReplace(from, to);
        }
    }
    return true;
}

bool RemoveAll(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

} // namespace

bool CopyFolderTree(std::string_view source, std::string_view target) {
    const std::optional<fs::path> from = platform::NativePath(source);
    CheckCanEnter(from);
    const std::optional<fs::path> to = platform::NativePath(target);
    if (!to)
        return true; // nothing can be copied to a drive that does not exist; the files are skipped
    std::error_code ec;
    const fs::path topTarget = fs::absolute(*to, ec);
    return CopyTree(*from, *to, ec ? *to : topTarget);
}

bool DeleteFolderTree(std::string_view folder) {
    std::optional<fs::path> path = platform::NativePath(folder);
    if (!path)
        return false;
    std::string text = path->string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (text.empty() || text == "/")
        return false;
    const fs::path target(text);
    const std::string name = target.filename().string();
    if (!HasWildcard(name)) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(target, ec)))
            return false;
        return RemoveAll(target);
    }
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    // Matches are collected first: removing while listing would disturb the listing.
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(parent, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (fnmatch(name.c_str(), it->path().filename().c_str(), 0) == 0)
            matches.push_back(it->path());
    if (ec || matches.empty())
        return false;
    bool allRemoved = true;
    for (const fs::path& match : matches)
        allRemoved = RemoveAll(match) && allRemoved;
    return allRemoved;
}
