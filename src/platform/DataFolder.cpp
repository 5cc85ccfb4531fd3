#include "platform/DataFolder.h"

#include "platform/Paths.h"
#include "platform/TextPieces.h"

#include <cstdint>

namespace platform {

std::string DatabasePath(std::string_view dataDir) {
    return JoinPath(dataDir, kDatabaseFileName);
}

std::string OptionIniPath(std::string_view dataDir) {
    return JoinPath(dataDir, kOptionFileName);
}

std::string CacheFolder(std::string_view dataDir) {
    return JoinPath(dataDir, kCacheFolderName);
}

std::string CacheFolder(std::string_view dataDir, std::string_view serverDatabase,
                        std::string_view recordsTable) {
    return JoinPath(JoinPath(CacheFolder(dataDir), serverDatabase), recordsTable);
}

std::string OutputFolder(std::string_view dataDir) {
    return JoinPath(dataDir, kOutputFolderName);
}

std::string FileStorageFolder(std::string_view dbPath) {
    return JoinPath(FolderOf(dbPath), kFileStorageFolderName);
}

std::string FileStorageFolder(std::string_view dbPath, std::string_view recordsTable) {
    return JoinPath(FileStorageFolder(dbPath), recordsTable);
}

std::string FolderOf(std::string_view path) {
    // A backslash byte may be the second byte of a double-byte character: step over those.
    std::size_t separator = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(path[i]);
        if (IsLeadByteChar(byte)) {
            ++i;
        } else if (path[i] == '\\' || path[i] == '/') {
            separator = i;
        }
    }
    return std::string(separator == std::string_view::npos ? std::string_view()
                                                           : path.substr(0, separator));
}

} // namespace platform
