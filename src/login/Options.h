#pragma once

// The settings file option.ini in the data folder: its one section, its keys, their defaults,
// and the readers and writers of the login window and the server settings dialog.

#include "platform/IniFile.h"

#include <string>
#include <string_view>

namespace login {

inline constexpr std::string_view kOptionSection = "Option";

inline constexpr std::string_view kLastUserKey = "LastUser";
inline constexpr std::string_view kBackendKey = "SQL";
inline constexpr std::string_view kServerHostKey = "MySQLHost";
inline constexpr std::string_view kServerUserKey = "MySQLUser";
inline constexpr std::string_view kServerPasswordKey = "MySQLPassword";
inline constexpr std::string_view kServerDatabaseKey = "MySQLDatabase";
inline constexpr std::string_view kBridgeUrlKey = "PHPSQL";
inline constexpr std::string_view kLastRecordsKey = "SLast";
inline constexpr std::string_view kLastRecordsCountKey = "SDate";
inline constexpr std::string_view kLastDaysKey = "SLast2";
inline constexpr std::string_view kLastDaysCountKey = "SDate2";
inline constexpr std::string_view kBackupDateKey = "BFDate";

// Backend choice: the index of the login window's backend box.
inline constexpr int kLocalBackend = 0;
inline constexpr int kBridgeBackend = 1;

inline constexpr std::string_view kDefaultBridgeUrl = "http://127.0.0.1/dosql.php";
// The login reads a missing database name as the first, the server settings dialog as the second.
inline constexpr std::string_view kLoginDefaultDatabase = "ZDatabase";
inline constexpr std::string_view kDialogDefaultDatabase = "ZEPDatabase";

struct ServerSettings {
    std::string host;
    std::string user;
    std::string password;
    std::string database;
    std::string bridgeUrl;
};

ServerSettings ReadServerSettings(const TIniFile& ini, std::string_view defaultDatabase);
// In key order: host, user, password, database, bridge address. Raises EIniFileException.
void WriteServerSettings(TIniFile& ini, const ServerSettings& settings);

// The last-N filters of the main window's list.
struct ListFilters {
    bool lastRecords = false;
    std::string lastRecordsCount;
    bool lastDays = false;
    std::string lastDaysCount;
};

ListFilters ReadListFilters(const TIniFile& ini);
// In key order: SLast, SDate, SLast2, SDate2. Raises EIniFileException.
void WriteListFilters(TIniFile& ini, const ListFilters& filters);
// The date and time of the last backup; empty after a restore. Raises EIniFileException.
void WriteBackupDate(TIniFile& ini, std::string_view when);

} // namespace login
