// The last-N filter controls: the digit filter of the two number boxes and the reloads that a
// change of a box or a check box makes.

#include "browser/mainUnit.h"

void TmainForm::Edit1KeyPress(TObject* /*Sender*/, char& Key) {
    constexpr char kBackspace = 8;
    if ((Key < '0' || Key > '9') && Key != kBackspace) {
        Key = 0;
    }
}

void TmainForm::Edit1Change(TObject* /*Sender*/) {
    FilterEditChanged(*Edit1, *CheckBox4);
}

void TmainForm::Edit2Change(TObject* /*Sender*/) {
    FilterEditChanged(*Edit2, *CheckBox1);
}

void TmainForm::FilterEditChanged(TEdit& edit, const TCheckBox& checkBox) {
    if (edit.Text().empty()) {
        // A change itself: the handler runs once more with the "0".
        edit.SetText("0");
    }
    if (checkBox.Checked()) {
        Reload();
    }
}

void TmainForm::CheckBox4Click(TObject* /*Sender*/) {
    Reload();
}

void TmainForm::Reload() {
    if (!CurTable.empty()) {
        OpenTROV(CurTable);
    }
}
