#pragma once

// The cached previews of records that are gone. Deleted records, a cleared and a deleted
// register keep their stored attachment files (in the storage folder or on the bridge's web
// server); only the previews this program cached of them go, so that a record of a restarted
// ID is never shown another record's picture.

#include <cstdint>
#include <string>
#include <vector>

namespace browser {

// The cached previews of these records of the register `table` (bridge backend only).
void ForgetRecordPreviews(const std::string& table, const std::vector<std::int64_t>& ids);
// Every cached preview of the register `table` (bridge backend only).
void ForgetRegisterPreviews(const std::string& table);

} // namespace browser
