#include "editor/OfficeOutput.h"

#include "platform/TextBytes.h"
#include "platform/TextPieces.h"
#include "toolkit/Toolkit.h"

namespace editor {

void ShowNoOfficeProgram() {
    ShowMessage(std::string(kNoOfficeProgram));
}

std::string FieldPlaceholder(std::string_view fieldName) {
    std::string placeholder = "{<";
    placeholder += fieldName;
    placeholder += ">}";
    return placeholder;
}

std::string UpperExtension(std::string_view path) {
    return platform::UpperCase(platform::FileExtension(path));
}

} // namespace editor
