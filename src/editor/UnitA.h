#pragma once

// The record window: where a record of the open register is entered field by field, modified,
// or searched for. It is created first of all windows (so it is the application's main window),
// fully transparent until the main window first opens it, and it never closes: closing hides
// it. While it is shown for a record the main window takes no input.

#include "toolkit/Toolkit.h"

#include <string>

class TFormA : public TForm {
public:
    explicit TFormA(TComponent* owner);

    // The bottom panel: the entry wizard's inputs and the command buttons.
    TPanel* Panel3;
    TLabel* Label1;
    TComboBox* ComboBox1;
    TComboBox* ComboBox2;
    TButton* btnLoadfile;
    TEdit* Edit1;
    TMemo* Memo1;
    TDateTimePicker* DateTimePicker1;
    TButton* Button1; // Add
    TBitBtn* Button2; // Save
    TBitBtn* Button3; // Output
    TBitBtn* sysbtn;  // the output menu
    TBitBtn* Button4; // Search
    TBitBtn* BitBtn2; // OK of copying into another register
    TBitBtn* Button6; // Return
    TMemo* nouse;

    TTimer* Timer2; // the one-shot start tick
    TTimer* Timer1; // the output tick
    TPopupMenu* PopupMenu1;
    TMenuItem* N1;
    TMenuItem* N5;
    TMenuItem* N2;
    TMenuItem* N3;
    TMenuItem* N4;
    TMenuItem* N6;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    // The field being built or held by the entry wizard.
    std::string CurFieldName;
    std::string CurFieldTip;
    std::string CurFieldDefault;
    std::string CurFieldFormat;
    int CurFieldModel = 0;
    int FieldPos = 0;

    void Timer2Timer(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void Button6Click(TObject* Sender);

private:
    void BuildBottomPanel();
    void BuildMenus();
    TBitBtn* GlyphButton(const char* name, TRect bounds, const std::string& caption,
                         bool isDefault);
    // A start-up whose main window failed to build has none to enable.
    void EnableMainWindow();
    // Puts the main window's Search button back to "Search" after a multi-condition search.
    void ResetSearchButton();
    void HideWizardInputs();
    // Frees every control built on the canvas, last first.
    void FreeCanvasControls();
};

extern TFormA* FormA;
