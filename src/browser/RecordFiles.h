#pragma once

// The cached previews of records that are gone. Deleted records, a cleared and a deleted
// register keep their stored attachment files (in the storage folder or on the bridge's web
// server); only the previews this program cached of them go, so that a record of a restarted
// ID is never shown another record's picture.

#include "store/Backend.h"

#include <cstdint>
#include <vector>

namespace browser {

// The cached previews of these records of the register at `place`.
void ForgetRecordPreviews(const store::Backend& backend, const store::AttachmentPlace& place,
                          const std::vector<std::int64_t>& ids);

} // namespace browser
