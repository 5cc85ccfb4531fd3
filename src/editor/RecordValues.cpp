#include "editor/RecordValues.h"

#include "editor/CanvasFields.h"
#include "platform/DateTime.h"
#include "platform/TextPieces.h"
#include "store/FieldModel.h"
#include "store/HexText.h"

namespace editor {

std::string FileNamePart(std::string_view path) {
    return std::string(path.substr(platform::FileNameStart(path)));
}

bool HasFolderPart(std::string_view path) {
    return platform::FileNameStart(path) > 0;
}

std::string StoredFieldValue(int field, int model) {
    if (model == fmDate || model == fmTime) {
        const auto* picker = FindFieldControl<TDateTimePicker>(kValuePrefix, field);
        if (picker == nullptr) {
            return std::string();
        }
        return model == fmDate ? FormatDateTime("yyyymmdd", picker->Date())
                               : FormatDateTime("hhmmss", picker->Time());
    }
    const std::string text = RecordValueText(field, model);
    return StrToHexStr(model == fmAttachment ? FileNamePart(text) : text);
}

} // namespace editor
