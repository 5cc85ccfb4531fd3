// The main window's controls, menus and timers as its form resource lays them out.

#include "browser/mainUnit.h"

#include "browser/MainTexts.h"
#include "platform/CodePage.h"
#include "store/ProgramTexts.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Placement.h"

TmainForm* mainForm = nullptr;

namespace {

using toolkit::AddMenuItem;
using toolkit::Make;
using toolkit::Place;
namespace glyphs = toolkit::glyphs;

// The bottom panel's buttons are tall enough for their pictures at twice the size.
constexpr int kCommandGlyphScale = 2;

TPopupMenu* MakeMenu(TComponent* owner, const std::string& name) {
    auto* menu = Make<TPopupMenu>(owner, name);
    menu->SetAutoHotkeys(false);
    return menu;
}

// The flat command buttons of the bottom panel: picture above the caption.
TSpeedButton* CommandButton(TComponent* owner, TWinControl* parent, const std::string& name,
                            int left, const std::string& caption, const TBitmap& glyph) {
    auto* button = Place<TSpeedButton>(owner, parent, name, left, 16, 113, 57);
    button->SetFlat(true);
    button->SetLayout(blGlyphTop);
    button->SetCaption(caption);
    button->SetGlyph(glyph);
    return button;
}

// The number boxes that sit inside the filter check boxes' captions.
TEdit* FilterEdit(TComponent* owner, TWinControl* parent, const std::string& name, int left,
                  const std::string& text) {
    auto* edit = Place<TEdit>(owner, parent, name, left, 88, 25, 17);
    edit->SetAutoSize(false);
    edit->SetText(text);
    return edit;
}

} // namespace

TmainForm::TmainForm(TComponent* owner) : TForm(owner) {
    BuildControls();
    ConnectHandlers();
    OnCreate = toolkit::Handler(this, &TmainForm::FormCreate);
    DoCreate();
}

void TmainForm::BuildControls() {
    SetName("mainForm");
    SetCaption(std::string(store::kProgramTitle));
    SetBounds(218, 67, 1032, 732);
    SetPosition(poDesktopCenter);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-12);

    Panel1 = Place<TPanel>(this, this, "Panel1", 0, 0, 1024, 113);
    Panel1->SetAlign(alTop);
    Panel1->SetBevelOuter(bvNone);
    Panel2 = Place<TPanel>(this, this, "Panel2", 0, 603, 1024, 83);
    Panel2->SetAlign(alBottom);
    Panel2->SetBevelOuter(bvNone);
    StatusBar1 = Place<TStatusBar>(this, this, "StatusBar1", 0, 686, 1024, 19);
    StatusBar1->SetAlign(alBottom);
    TStatusPanel* hintPanel = StatusBar1->Panels()->Add();
    hintPanel->SetWidth(800);
    hintPanel->SetText("   Help tips");
    TStatusPanel* userPanel = StatusBar1->Panels()->Add();
    userPanel->SetWidth(220);
    userPanel->SetText("Current user:");

    ListView1 = Place<TListView>(this, this, "ListView1", 0, 113, 1024, 490);
    ListView1->SetAlign(alClient);
    ListView1->SetViewStyle(vsReport);
    ListView1->SetCheckboxes(true);
    ListView1->SetRowSelect(true);
    ListView1->SetReadOnly(true);
    TListColumn* number = ListView1->Columns()->Add();
    number->SetCaption("No.");
    number->SetWidth(50);

    BuildPanel1();
    BuildPanel2();
    BuildMenus();
    ListView1->SetPopupMenu(PopupMenu1);

    Timer1 = Make<TTimer>(this, "Timer1");
    Timer1->SetInterval(1);
    Timer2 = Make<TTimer>(this, "Timer2");
    Timer2->SetEnabled(false);
    Timer2->SetInterval(10);
    Comm1 = Make<TComm>(this, "Comm1");
    Comm1->SetCommName("COM1");
    Comm1->SetBaudRate(115200);
    CCoreScanner1 = Make<TCCoreScanner>(this, "CCoreScanner1");
    OpenDialog1 = Make<TOpenDialog>(this, "OpenDialog1");
    SaveDialog1 = Make<TSaveDialog>(this, "SaveDialog1");
}

void TmainForm::BuildPanel1() {
    Label1 = Place<TLabel>(this, Panel1, "Label1", 24, 24, 2000, 37);
    Label1->SetAutoSize(false);
    Label1->Font()->SetName("Arial");
    Label1->Font()->SetHeight(-27);
    Label1->Font()->SetStyle(fsBold);
    Label1->Font()->SetColor(clRed);
    Label1->SetCaption("The table name display here");

    BitBtn2 = Place<TBitBtn>(this, Panel1, "BitBtn2", 8, 84, 89, 25);
    BitBtn2->SetLayout(blGlyphRight);
    BitBtn2->SetCaption("Switch table");
    BitBtn2->SetGlyph(glyphs::DownArrow());

    ComboBox1 = Place<TComboBox>(this, Panel1, "ComboBox1", 120, 88, 97, 21);
    ComboBox1->Font()->SetColor(clBtnShadow);
    ComboBox1->SetText("Quick Search");
    Edit3 = Place<TEdit>(this, Panel1, "Edit3", 220, 88, 101, 21);
    DateTimePicker1 = Place<TDateTimePicker>(this, Panel1, "DateTimePicker1", 220, 88, 101, 21);
    DateTimePicker1->SetVisible(false);
    SpeedButton1 = Place<TSpeedButton>(this, Panel1, "SpeedButton1", 322, 86, 25, 25);
    SpeedButton1->SetFlat(true);
    SpeedButton1->SetGlyph(glyphs::Magnifier());

    CheckBox4 = Place<TCheckBox>(this, Panel1, "CheckBox4", 432, 88, 193, 17);
    CheckBox4->SetCaption(std::string(browser::kLastRecordsCaption));
    Edit1 = FilterEdit(this, Panel1, "Edit1", 488, "20");
    CheckBox1 = Place<TCheckBox>(this, Panel1, "CheckBox1", 632, 88, 193, 17);
    CheckBox1->SetCaption(std::string(browser::kLastDaysCaption));
    Edit2 = FilterEdit(this, Panel1, "Edit2", 688, "30");

    Label4 = Place<TLabel>(this, Panel1, "Label4", 776, 24, 0, 13);
    Label4->SetCursor(crHandPoint);
    Label4->Font()->SetName("MS Sans Serif");
    Label4->Font()->SetHeight(-12);
    Label4->Font()->SetColor(clBlue);
    Label4->SetCaption("Websit: " + std::string(browser::kWebSite));

    sysbtn = Place<TBitBtn>(this, Panel1, "sysbtn", 842, 84, 96, 25);
    sysbtn->SetLayout(blGlyphRight);
    sysbtn->SetCaption("Tools");
    sysbtn->SetGlyph(glyphs::DownArrow());
}

void TmainForm::BuildPanel2() {
    constexpr int scale = kCommandGlyphScale;
    newbtn = CommandButton(this, Panel2, "newbtn", 8, "Insert", glyphs::PagePlus(scale));
    edtbtn = CommandButton(this, Panel2, "edtbtn", 128, "Modify", glyphs::Pencil(scale));
    seabtn = CommandButton(this, Panel2, "seabtn", 248, std::string(browser::kSearchCaption),
                           glyphs::Magnifier(scale));
    Button6 = CommandButton(this, Panel2, "Button6", 368, "Import/Export", glyphs::Sheet(scale));
    bakbtn = CommandButton(this, Panel2, "bakbtn", 816, "Exit", glyphs::Door(scale));
}

void TmainForm::BuildMenus() {
    PopupMenu1 = MakeMenu(this, "PopupMenu1");
    TMenuItem* list = PopupMenu1->Items();
    // Until a register is loaded the item names both of its uses.
    N20 = AddMenuItem(this, list, "N20", "Secelt all/Deselect");
    N19 = AddMenuItem(this, list, "N19", "-");
    N1 = AddMenuItem(this, list, "N1", "Insert");
    N1->SetVisible(false);
    N2 = AddMenuItem(this, list, "N2", "Modify");
    N2->SetVisible(false);
    N3 = AddMenuItem(this, list, "N3", "Delete");
    N4 = AddMenuItem(this, list, "N4", "Clear");

    PopupMenu2 = MakeMenu(this, "PopupMenu2");
    TMenuItem* tools = PopupMenu2->Items();
    N14 = AddMenuItem(this, tools, "N14", "Switch login");
    N5 = AddMenuItem(this, tools, "N5", "User manage");
    N16 = AddMenuItem(this, tools, "N16", "Modify password");
    N18 = AddMenuItem(this, tools, "N18", "-");
    N17 = AddMenuItem(this, tools, "N17", platform::ProgramText("串口扫描枪"));
    N17->SetVisible(false);
    N8 = AddMenuItem(this, tools, "N8", "-");
    N21 = AddMenuItem(this, tools, "N21", "Clear cach");
    N9 = AddMenuItem(this, tools, "N9", "Back up");
    N10 = AddMenuItem(this, tools, "N10", "Restore");
    N11 = AddMenuItem(this, tools, "N11", "-");
    N6 = AddMenuItem(this, tools, "N6", "Help");
    N7 = AddMenuItem(this, tools, "N7", "About");

    PopupMenu4 = MakeMenu(this, "PopupMenu4");

    PopupMenu5 = MakeMenu(this, "PopupMenu5");
    Execl1 = AddMenuItem(this, PopupMenu5->Items(), "Execl1", "Import");
    Execl2 = AddMenuItem(this, PopupMenu5->Items(), "Execl2", "Export");
    Execl1->Bitmap()->Assign(glyphs::ArrowIn());
    Execl2->Bitmap()->Assign(glyphs::ArrowOut());
}
