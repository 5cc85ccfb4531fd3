#include "browser/RecordFiles.h"

#include "store/AttachmentNames.h"

#include <string>

namespace browser {

void ForgetRecordPreviews(const store::Backend& backend, const store::AttachmentPlace& place,
                          const std::vector<std::int64_t>& ids) {
    for (const std::int64_t id : ids) {
        // "<ID>_x_": the record's previews and no other record's (1_x_ is no prefix of 11_x_).
        backend.ForgetPreviews(place, store::AttachmentStem(std::to_string(id), ""));
    }
}

} // namespace browser
