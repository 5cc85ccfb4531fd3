#include "browser/MainCommands.h"

#include "browser/mainUnit.h"
#include "login/Options.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "store/Schema.h"

#include <algorithm>
#include <utility>

namespace browser {

void ReloadOpenRegister(TmainForm& form) {
    form.OpenTROV(form.CurTable);
}

bool SaveColumnWidths(TmainForm& form, store::Backend backend, std::string_view dbtable) {
    if (form.CurTable.empty()) {
        return true;
    }
    const store::Backend quiet = std::move(backend).Quietly();
    const TListColumns& columns = *form.ListView1->Columns();
    // Column 0 is the running number; a load that stopped early may have left fewer columns
    // than fields, and only the widths shown are saved.
    const int fields = std::min(form.FieldCount, columns.Count() - 1);
    for (int field = 1; field <= fields; ++field) {
        if (!quiet.Exec(dbtable, store::UpdateFieldWidthSql(form.CurTable, field,
                                                            columns.Items(field)->Width()))) {
            return false;
        }
    }
    return true;
}

void SaveListFilters(const TmainForm& form) {
    TIniFile ini(form.IniPath);
    login::WriteListFilters(ini, {form.CheckBox4->Checked(), form.Edit1->Text(),
                                  form.CheckBox1->Checked(), form.Edit2->Text()});
}

bool StartFreshCopy() {
    return platform::StartProgram(platform::SiblingProgram("quarndex.exe"), {});
}

} // namespace browser
