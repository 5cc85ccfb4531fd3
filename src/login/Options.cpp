#include "login/Options.h"

#include "platform/Paths.h"

namespace login {

ServerSettings ReadServerSettings(const TIniFile& ini, std::string_view defaultDatabase) {
    return {
        ini.ReadString(kOptionSection, kServerHostKey, "localhost"),
        ini.ReadString(kOptionSection, kServerUserKey, "root"),
        ini.ReadString(kOptionSection, kServerPasswordKey, ""),
        ini.ReadString(kOptionSection, kServerDatabaseKey, defaultDatabase),
        ini.ReadString(kOptionSection, kBridgeUrlKey, kDefaultBridgeUrl),
    };
}

void WriteServerSettings(TIniFile& ini, const ServerSettings& settings) {
    ini.WriteString(kOptionSection, kServerHostKey, settings.host);
    ini.WriteString(kOptionSection, kServerUserKey, settings.user);
    ini.WriteString(kOptionSection, kServerPasswordKey, settings.password);
    ini.WriteString(kOptionSection, kServerDatabaseKey, settings.database);
    ini.WriteString(kOptionSection, kBridgeUrlKey, settings.bridgeUrl);
}

ListFilters ReadListFilters(const TIniFile& ini) {
    return {
        ini.ReadBool(kOptionSection, kLastRecordsKey, false),
        ini.ReadString(kOptionSection, kLastRecordsCountKey, "20"),
        ini.ReadBool(kOptionSection, kLastDaysKey, false),
        ini.ReadString(kOptionSection, kLastDaysCountKey, "30"),
    };
}

void WriteListFilters(TIniFile& ini, const ListFilters& filters) {
    ini.WriteBool(kOptionSection, kLastRecordsKey, filters.lastRecords);
    ini.WriteString(kOptionSection, kLastRecordsCountKey, filters.lastRecordsCount);
    ini.WriteBool(kOptionSection, kLastDaysKey, filters.lastDays);
    ini.WriteString(kOptionSection, kLastDaysCountKey, filters.lastDaysCount);
}

void WriteBackupDate(TIniFile& ini, std::string_view when) {
    ini.WriteString(kOptionSection, kBackupDateKey, when);
}

} // namespace login
