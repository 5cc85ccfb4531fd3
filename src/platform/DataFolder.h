#pragma once

// The files and folders the program keeps in its data folder (DataDir, as ChooseDataFolder
// picks it) and beside its local database file. Every window composes these paths here, so a
// name is written once. Paths are program text, as JoinPath gives them.

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kDatabaseFileName = "database.db";
inline constexpr std::string_view kOptionFileName = "option.ini";
inline constexpr std::string_view kCacheFolderName = "Cache";
inline constexpr std::string_view kOutputFolderName = "Output";
inline constexpr std::string_view kFileStorageFolderName = "FileStorage";

// <DataDir>/database.db: the local database file (DbPath).
std::string DatabasePath(std::string_view dataDir);
// <DataDir>/option.ini: the settings (IniPath).
std::string OptionIniPath(std::string_view dataDir);
// <DataDir>/Cache: previews of the bridge's attachments, which "Clear cache" deletes whole.
std::string CacheFolder(std::string_view dataDir);
// <DataDir>/Cache/<serverDatabase>/<recordsTable>: the previews of one records table.
std::string CacheFolder(std::string_view dataDir, std::string_view serverDatabase,
                        std::string_view recordsTable);
// <DataDir>/Output: documents written out by the office servers.
std::string OutputFolder(std::string_view dataDir);
// The folder that holds the database file dbPath, + FileStorage: the local attachments.
std::string FileStorageFolder(std::string_view dbPath);
// ... and their folder of one records table: <FileStorage>/<recordsTable>.
std::string FileStorageFolder(std::string_view dbPath, std::string_view recordsTable);

// The folder part of a path in either form (up to its last "\" or "/", without it); empty when
// the path has no separator.
std::string FolderOf(std::string_view path);

} // namespace platform
