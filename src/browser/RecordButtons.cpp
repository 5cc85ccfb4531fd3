// Insert, Modify and Search: the record window opens for the register in the list; while it is
// open the main window takes no input.

#include "browser/MainTexts.h"
#include "browser/mainUnit.h"
#include "editor/UnitA.h"

void TmainForm::newbtnClick(TObject* /*Sender*/) {
    if (CurTable.empty()) {
        return;
    }
    ShowRecordWindow(emInsert, true);
}

void TmainForm::edtbtnClick(TObject* /*Sender*/) {
    if (CurTable.empty() || ListView1->ItemIndex() < 0) {
        return;
    }
    ShowRecordWindow(emModify, true);
}

void TmainForm::seabtnClick(TObject* /*Sender*/) {
    if (CurTable.empty()) {
        return;
    }
    if (seabtn->Caption() == browser::kSearchCaption) {
        ShowRecordWindow(emSearch, false);
        seabtn->SetCaption(std::string(browser::kFinishSearchCaption));
        seabtn->Font()->SetColor(clRed);
        return;
    }
    OpenTROV(CurTable);
    seabtn->SetCaption(std::string(browser::kSearchCaption));
    seabtn->Font()->SetColor(clWindowText);
}

void TmainForm::ShowRecordWindow(int mode, bool hideFirst) {
    EditorMode = mode;
    // Hiding first makes the record window run its show handling even when it is visible.
    if (hideFirst) {
        FormA->Hide();
    }
    FormA->Show();
    FormA->SetAlphaBlend(false);
}
