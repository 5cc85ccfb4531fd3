#include "editor/UniqueFieldCheck.h"

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/UnitA.h"
#include "platform/CodePage.h"
#include "store/Backend.h"
#include "store/HexText.h"
#include "store/RecordSql.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"

#include <algorithm>
#include <vector>

namespace editor {

namespace {

struct NumberingField {
    const char* name;
    const char* message;
};

// In the order they are checked; two messages name their field differently from the field.
constexpr NumberingField kNumberingFields[] = {
    {"收文编号", "收文编号已存在，请检查！"}, {"来文字号", "来文字号已存在，请检查！"},
    {"办文编号", "办文编号已存在，请检查！"}, {"文号", "发文字号已存在，请检查！"},
    {"期号", "纪要期号已存在，请检查！"},     {"条码编号", "条码编号已存在，请检查！"},
};

// The last field of the register with that (decoded) name; 0 when there is none.
int LastFieldNamed(const std::string& name) {
    for (int i = mainForm->FieldCount; i >= 1; --i) {
        if (HexStrToStr(mainForm->FieldNames[static_cast<std::size_t>(i - 1)]) == name) {
            return i;
        }
    }
    return 0;
}

// The IDs of the records holding the value; nothing when the check cannot be made (it is then
// passed over: the local file cannot run it, or a bridge row has no column) or the bridge's box
// was shown (`stopped`).
std::optional<std::vector<std::string>> HoldersOf(TFormA& form, const store::Backend& backend,
                                                  const std::string& sql, bool& stopped) {
    std::vector<std::string> ids;
    bool unreadable = false;
    try {
        if (!backend.ForEachRow(store::RecordsTableName(mainForm->CurTable), sql, {"ID"},
                                platform::ProgramText("出现未知错误！(错误代码:0303)"),
                                &form.XMLDocument1, [&](const store::QueryRow& row) {
                                    if (unreadable || !row.Has(0)) {
                                        unreadable = true;
                                        return;
                                    }
                                    ids.push_back(row.ValueOrEmpty(0));
                                })) {
            stopped = true;
            return std::nullopt;
        }
    } catch (const ESQLiteException&) {
        return std::nullopt;
    }
    if (unreadable) {
        return std::nullopt;
    }
    return ids;
}

} // namespace

bool UniqueFieldCheck(TFormA& form, const store::Backend& backend,
                      const std::optional<std::string>& ownId) {
    if (!store::IsDocumentRegister(mainForm->CurTable)) {
        return true;
    }
    for (const NumberingField& numbering : kNumberingFields) {
        const int field = LastFieldNamed(platform::ProgramText(numbering.name));
        if (field == 0) {
            continue;
        }
        // Memo kinds have no zdedit control and so never take part.
        const TControl* control = FindFieldControl(kValuePrefix, field);
        const std::string value = control == nullptr ? std::string() : control->Text();
        if (value.empty()) {
            continue;
        }
        const std::string sql = store::SelectRecordIdsByValueSql(
            mainForm->CurTable, mainForm->FieldNames[static_cast<std::size_t>(field - 1)],
            StrToHexStr(value));
        bool stopped = false;
        const auto holders = HoldersOf(form, backend, sql, stopped);
        if (stopped) {
            return false;
        }
        // Every holder must be the record itself: one other record is enough to refuse.
        const bool free =
            !holders || std::all_of(holders->begin(), holders->end(),
                                    [&](const std::string& id) { return ownId && id == *ownId; });
        if (!free) {
            MessageBox(nullptr, platform::ProgramText(numbering.message),
                       platform::ProgramText("系统提示"), MB_OK);
            return false;
        }
    }
    return true;
}

} // namespace editor
