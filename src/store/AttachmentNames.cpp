#include "store/AttachmentNames.h"

#include "platform/TextPieces.h"

namespace store {

std::string AttachmentStem(std::string_view recordId, std::string_view itemName) {
    std::string name(recordId);
    name += "_x_";
    name += itemName;
    return name;
}

std::string AttachmentFileName(std::string_view recordId, std::string_view itemName,
                               std::string_view chosenFile) {
    return AttachmentStem(recordId, itemName) + std::string(platform::FileExtension(chosenFile));
}

} // namespace store
