#pragma once

// The attachment files of records that are gone. After rows are deleted, a register cleared
// or deleted, their stored files go too: on the bridge's web server (where they would stay
// downloadable, and meet the new records of restarted IDs) or in the local storage folder,
// and their cached previews with them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TmainForm;

namespace browser {

// Every stored file of these records of the register `table`. The reason of the first
// failure, nothing when all went (a record without files included).
std::optional<std::string> RemoveRecordFiles(const TmainForm& form, const std::string& table,
                                             const std::vector<std::int64_t>& ids);
// Every stored file of the register `table`.
std::optional<std::string> RemoveRegisterFiles(const TmainForm& form, const std::string& table);

// Tells the user, after the rows are gone, that their files stayed.
void ReportFilesLeft(const TmainForm& form, const std::string& reason);

} // namespace browser
