// The quick search of the filter row: the records whose value in the field chosen in ComboBox1
// holds the typed text (Edit3) or the picked date or time (DateTimePicker1).

#include "browser/MainTexts.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "platform/DateTime.h"
#include "store/Backend.h"
#include "store/FieldModel.h"
#include "store/SQLiteDatabase.h"
#include "store/SearchSql.h"

#include <optional>

void TmainForm::ConnectQuickSearch() {
    using toolkit::Handler;
    ComboBox1->OnChange = Handler(this, &TmainForm::ComboBox1Change);
    ComboBox1->OnEnter = Handler(this, &TmainForm::ComboBox1Enter);
    ComboBox1->OnKeyPress = Handler(this, &TmainForm::ComboBox1KeyPress);
    Edit3->OnKeyPress = Handler(this, &TmainForm::Edit3KeyPress);
    SpeedButton1->OnClick = Handler(this, &TmainForm::SpeedButton1Click);
}

int TmainForm::QuickSearchModel() const {
    const int index = ComboBox1->ItemIndex();
    // A register whose definitions repeat a position lists more names than it has fields; a
    // name past the last field stands for none: the text box shows and the search does nothing.
    if (index < 0 || index >= FieldCount) {
        return fmText;
    }
    return FieldModels[static_cast<std::size_t>(index)];
}

void TmainForm::ComboBox1Change(TObject* /*Sender*/) {
    ComboBox1->Font()->SetColor(clWindowText);
    const int model = QuickSearchModel();
    if (!IsDateOrTime(model)) {
        Edit3->SetVisible(true);
        DateTimePicker1->SetVisible(false);
        return;
    }
    Edit3->SetVisible(false);
    DateTimePicker1->SetVisible(true);
    DateTimePicker1->SetFormat(FieldFormats[static_cast<std::size_t>(ComboBox1->ItemIndex())]);
    DateTimePicker1->SetKind(model == fmDate ? dtkDate : dtkTime);
}

void TmainForm::ComboBox1Enter(TObject* /*Sender*/) {
    ComboBox1->Font()->SetColor(clWindowText);
    if (ComboBox1->ItemIndex() < 0) {
        ComboBox1->SetText("");
    }
}

void TmainForm::ComboBox1KeyPress(TObject* /*Sender*/, char& Key) {
    // The field is chosen from the list only; the arrow keys are no characters and still move.
    Key = 0;
}

void TmainForm::Edit3KeyPress(TObject* /*Sender*/, char& Key) {
    if (Key == '\r') {
        SpeedButton1->Click();
    }
}

void TmainForm::SpeedButton1Click(TObject* /*Sender*/) {
    TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
    const store::Backend backend = LoginForm->BackendFor(this, db);
    if (backend.LocalFileLacks(store::RecordsTableName(CurTable))) {
        return;
    }
    const int index = ComboBox1->ItemIndex();
    if (index < 0 || index >= FieldCount) {
        return;
    }
    store::SearchTerm term{static_cast<std::size_t>(index), store::SearchOperator::DigitsContain,
                           QuickSearchModel() == fmDate
                               ? FormatDateTime("yyyyMMdd", DateTimePicker1->Date())
                               : FormatDateTime("hhmmss", DateTimePicker1->Time())};
    if (Edit3->Visible()) {
        term.op = store::SearchOperator::TextContains;
        term.value = Edit3->Text();
        if (term.value.empty()) {
            return;
        }
    }
    std::optional<std::string> limit;
    if (CheckBox4->Checked()) {
        limit = Edit1->Text();
    }
    const store::SearchPlan plan =
        store::PlanQuickSearch(backend.Dialect(), CurTable, FieldNames, term, limit);
    if (ShowFoundRecords(plan, backend, XMLDocument1, this)) {
        seabtn->SetCaption(std::string(browser::kFinishSearchCaption));
        seabtn->Font()->SetColor(clRed);
    }
}
