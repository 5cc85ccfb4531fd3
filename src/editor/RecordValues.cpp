#include "editor/RecordValues.h"

#include "editor/CanvasFields.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/IntegerText.h"
#include "platform/TextPieces.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "toolkit/Prompter.h"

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

bool CheckStorableValues(const TWinControl& owner, const std::vector<int>& models,
                         const std::vector<std::string>& itemNames) {
    for (std::size_t i = 0; i < models.size() && i < itemNames.size(); ++i) {
        const TControl* control = RecordValueControl(static_cast<int>(i + 1), models[i]);
        const std::optional<char32_t> unheld =
            control == nullptr ? std::nullopt : control->UnheldCharacter();
        if (unheld) {
            ShowUnstorableCharacter(owner, itemNames[i], *unheld);
            return false;
        }
    }
    return true;
}

void ShowUnstorableCharacter(const TWinControl& owner, const std::string& itemName,
                             char32_t character) {
    MessageBox(&owner,
               "The character " + platform::CharacterName(character) + " in the field " +
                   HexStrToStr(itemName) + " cannot be stored.",
               "Error", MB_OK | MB_ICONEXCLAMATION);
}

std::optional<TDateTime> StoredPickerValue(int model, const std::string& stored) {
    auto piece = [&stored](std::size_t start, std::size_t length) -> std::optional<int> {
        int value = 0;
        if (start >= stored.size() || !TryStrToInt(stored.substr(start, length), value)) {
            return std::nullopt;
        }
        return value;
    };
    TDateTime value = 0;
    if (model == fmDate) {
        const auto year = piece(0, 4);
        const auto month = piece(4, 2);
        const auto day = piece(6, 2);
        if (year && month && day && TryEncodeDate(*year, *month, *day, value)) {
            return value;
        }
        return std::nullopt;
    }
    const auto hour = piece(0, 2);
    const auto minute = piece(2, 2);
    const auto second = piece(4, 2);
    if (hour && minute && second && TryEncodeTime(*hour, *minute, *second, 0, value)) {
        return value;
    }
    return std::nullopt;
}

} // namespace editor
