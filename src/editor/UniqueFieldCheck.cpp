#include "editor/UniqueFieldCheck.h"

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/UnitA.h"
#include "platform/CodePage.h"
#include "store/BridgeSession.h"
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
// passed over) or the bridge's box was shown (`stopped`).
std::optional<std::vector<std::string>> HoldersOf(TFormA& form, const store::BridgeSession* bridge,
                                                  TSQLiteDatabase& db, const std::string& sql,
                                                  bool& stopped) {
    std::vector<std::string> ids;
    if (bridge != nullptr) {
        BridgeQueryReply& reply = form.XMLDocument1;
        if (!bridge->QueryWithNotice(store::RecordsTableName(mainForm->CurTable), sql, reply,
                                     platform::ProgramText("出现未知错误！(错误代码:0303)"))) {
            stopped = true;
            return std::nullopt;
        }
        for (std::size_t row = 0; row < reply.RowCount(); ++row) {
            if (reply.ColumnCount(row) == 0) {
                return std::nullopt;
            }
            ids.push_back(reply.ValueOrEmpty(row, 0));
        }
        return ids;
    }
    try {
        TSQLiteTable rows = SqliteQueryTable(db, sql);
        const int idColumn = SqliteFieldIndex(rows, "ID");
        for (; !rows.Eof(); rows.Next()) {
            ids.push_back(SqliteFieldAsString(rows, idColumn));
        }
    } catch (const ESQLiteException&) {
        return std::nullopt;
    }
    return ids;
}

} // namespace

bool UniqueFieldCheck(TFormA& form, const store::BridgeSession* bridge, TSQLiteDatabase& db,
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
        const auto holders = HoldersOf(form, bridge, db, sql, stopped);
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
