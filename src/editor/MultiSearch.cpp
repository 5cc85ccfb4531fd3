// The search by conditions of the record window: each field's condition is picked in its combo
// myCombobox<i> with the value in zdedit<i>; the records that meet every condition replace the
// main window's list, newest first, and the window hides. The main window's Search button has
// read "Finish search" since it opened the window, and pressing it reloads the register.

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/DateTime.h"
#include "store/Backend.h"
#include "store/FieldModel.h"
#include "store/SQLiteDatabase.h"
#include "store/SearchSql.h"

#include <optional>
#include <vector>

namespace {

using store::SearchOperator;
using store::SearchTerm;

// The terms of the canvas's conditions in field order; nothing when a field's controls are not
// those the showing builds.
std::optional<std::vector<SearchTerm>> CanvasTerms(const TmainForm& main) {
    std::vector<SearchTerm> terms;
    for (int field = 1; field <= main.FieldCount; ++field) {
        const auto position = static_cast<std::size_t>(field - 1);
        const auto* condition =
            editor::FindFieldControl<TComboBox>(editor::kConditionPrefix, field);
        if (condition == nullptr) {
            return std::nullopt;
        }
        const int pick = condition->ItemIndex();
        const int model = main.FieldModels[position];
        if (model == fmDate || model == fmTime) {
            const auto* picker =
                editor::FindFieldControl<TDateTimePicker>(editor::kValuePrefix, field);
            if (picker == nullptr) {
                return std::nullopt;
            }
            // ">", "<", "="; "Ignore" and no pick add nothing.
            constexpr SearchOperator kByPick[] = {SearchOperator::Later, SearchOperator::Earlier,
                                                  SearchOperator::Same};
            if (pick >= 0 && pick < 3) {
                terms.push_back({position, kByPick[pick],
                                 model == fmDate ? FormatDateTime("yyyyMMdd", picker->Date())
                                                 : FormatDateTime("hhmmss", picker->Time())});
            }
            continue;
        }
        const TControl* value = editor::FindFieldControl(editor::kValuePrefix, field);
        if (value == nullptr) {
            return std::nullopt;
        }
        // "Like", "Contain"; "Ignore" and no pick add nothing.
        if (pick == 0 || pick == 1) {
            terms.push_back({position,
                             pick == 0 ? SearchOperator::TextIs : SearchOperator::TextContains,
                             value->Text()});
        }
    }
    return terms;
}

} // namespace

void TFormA::Button4Click(TObject* /*Sender*/) {
    TmainForm& main = *mainForm;
    TSQLiteDatabase db = SqliteOpenDatabase(main.DbPath);
    const store::Backend backend = LoginForm->BackendFor(this, db);
    if (backend.LocalFileLacks(store::RecordsTableName(main.CurTable))) {
        return;
    }
    // A showing that stopped part-way left no complete set of conditions to search by.
    if (!HasEveryFieldControl()) {
        return;
    }
    const std::optional<std::vector<SearchTerm>> terms = CanvasTerms(main);
    if (!terms) {
        return;
    }
    std::optional<std::string> limit;
    if (main.CheckBox4->Checked()) {
        limit = main.Edit1->Text();
    }
    const std::optional<store::SearchPlan> plan = store::PlanConditionSearch(
        backend.Dialect(), main.CurTable, main.FieldNames, *terms, limit);
    if (plan && main.ShowFoundRecords(*plan, backend, XMLDocument1, this)) {
        Hide();
    }
}
