// The previews of attachment fields on the record window's canvas.

#include "editor/UnitA.h"

void TFormA::ShowAttachmentPreview(int /*field*/, const std::string& /*fileName*/,
                                   const std::optional<std::string>& /*recordId*/) {
    // No picture is loaded yet: the preview image keeps its 1 x 1 size, which the record
    // window's layout allows for.
}
