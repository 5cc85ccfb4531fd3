#include "editor/UnitA.h"

#include "browser/mainUnit.h"
#include "editor/dy96.h"
#include "login/Login.h"
#include "platform/CodePage.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Placement.h"

TFormA* FormA = nullptr;

namespace {

using toolkit::AddMenuItem;
using toolkit::Make;
namespace glyphs = toolkit::glyphs;
using toolkit::Place;

} // namespace

TFormA::TFormA(TComponent* owner) : TForm(owner) {
    SetName("FormA");
    SetBounds(300, 75, 677, 674);
    SetCaption("Insert/Modify");
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-12);
    SetFormStyle(fsMDIForm);
    // Fully transparent until the main window first opens it for a record.
    SetAlphaBlend(true);
    SetAlphaBlendValue(0);

    BuildMenus();
    BuildBottomPanel();

    Timer2 = Make<TTimer>(this, "Timer2");
    Timer2->SetInterval(1);
    Timer2->OnTimer = toolkit::Handler(this, &TFormA::Timer2Timer);
    Timer1 = Make<TTimer>(this, "Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(1);
    Timer1->OnTimer = toolkit::Handler(this, &TFormA::Timer1Timer);
    OpenDialog1 = Make<TOpenDialog>(this, "OpenDialog1");
    SaveDialog1 = Make<TSaveDialog>(this, "SaveDialog1");
    MOleDragDrop1 = Make<TMOleDragDrop>(this, "MOleDragDrop1");
    MOleDragDrop1->SetDropControl(Panel3);
    MOleDragDrop1->OnTextDrop = toolkit::Handler(this, &TFormA::MOleDragDrop1TextDrop);

    OnShow = toolkit::Handler(this, &TFormA::FormShow);
    OnHide = toolkit::Handler(this, &TFormA::FormHide);
    OnCloseQuery = toolkit::Handler(this, &TFormA::FormCloseQuery);
    OnResize = toolkit::Handler(this, &TFormA::FormResize);
    DoCreate();
}

void TFormA::BuildMenus() {
    using platform::ProgramText;
    PopupMenu1 = Make<TPopupMenu>(this, "PopupMenu1");
    PopupMenu1->SetAutoHotkeys(false);
    TMenuItem* root = PopupMenu1->Items();
    N1 = AddMenuItem(this, root, "N1", ProgramText("输出校对稿"));
    N5 = AddMenuItem(this, root, "N5", ProgramText("打印审批笺"));
    N2 = AddMenuItem(this, root, "N2", ProgramText("制作公文"));
    N3 = AddMenuItem(this, root, "N3", ProgramText("打印呈批表"));
    N4 = AddMenuItem(this, root, "N4", ProgramText("打印记录表"));
    N6 = AddMenuItem(this, root, "N6", ProgramText("提交数据库-->"));
    N1->Bitmap()->Assign(glyphs::Page());
    N6->Bitmap()->Assign(glyphs::Database());
    N1->OnClick = toolkit::Handler(this, &TFormA::N1Click);
    N2->SetVisible(false);
    N3->SetVisible(false);
    N4->SetVisible(false);
}

void TFormA::BuildBottomPanel() {
    Panel3 = Make<TPanel>(this, "Panel3");
    Panel3->SetParent(this);
    Panel3->SetHeight(113);
    Panel3->SetAlign(alBottom);
    Panel3->SetBevelInner(bvLowered);

    Label1 = Place<TLabel>(this, Panel3, "Label1", 8, 8, 0, 0);
    Label1->SetCaption("Tips    ");
    Label1->Font()->SetStyle(fsBold);

    ComboBox1 = Place<TComboBox>(this, Panel3, "ComboBox1", 8, 32, 281, 21);
    ComboBox1->SetAutoComplete(false);
    ComboBox2 = Place<TComboBox>(this, Panel3, "ComboBox2", 8, 32, 257, 21);
    ComboBox2->SetAutoComplete(false);
    btnLoadfile = Place<TButton>(this, Panel3, "btnLoadfile", 264, 31, 25, 21);
    btnLoadfile->SetCaption("...");
    btnLoadfile->OnClick = toolkit::Handler(this, &TFormA::btnLoadfileClick);
    Edit1 = Place<TEdit>(this, Panel3, "Edit1", 8, 32, 281, 21);
    Memo1 = Place<TMemo>(this, Panel3, "Memo1", 8, 32, 281, 73);
    Memo1->SetScrollBars(ssVertical);
    DateTimePicker1 = Place<TDateTimePicker>(this, Panel3, "DateTimePicker1", 8, 32, 281, 21);
    DateTimePicker1->SetKind(dtkTime);
    Button1 = Place<TButton>(this, Panel3, "Button1", 304, 32, 75, 22);
    Button1->SetCaption("Add");
    Button1->OnClick = toolkit::Handler(this, &TFormA::Button1Click);
    for (TWinControl* input : std::initializer_list<TWinControl*>{ComboBox1, Edit1, Memo1,
                                                                  DateTimePicker1, btnLoadfile}) {
        input->OnKeyPress = toolkit::Handler(this, &TFormA::Memo1KeyPress);
    }
    ComboBox2->OnKeyPress = toolkit::Handler(this, &TFormA::ComboBox2KeyPress);

    Button2 = GlyphButton("Button2", {24, 32, 121, 89}, "Save", glyphs::Disk(), true);
    Button2->OnClick = toolkit::Handler(this, &TFormA::Button2Click);
    Button3 = GlyphButton("Button3", {144, 32, 241, 89}, "Output", glyphs::PageOut(), false);
    Button3->OnClick = toolkit::Handler(this, &TFormA::Button3Click);
    sysbtn = GlyphButton("sysbtn", {240, 32, 255, 89}, "", glyphs::DownArrow(), false);
    sysbtn->SetLayout(blGlyphRight);
    sysbtn->OnClick = toolkit::Handler(this, &TFormA::sysbtnClick);
    Button4 = GlyphButton("Button4", {176, 40, 385, 89}, "Search", glyphs::Magnifier(), true);
    Button4->OnClick = toolkit::Handler(this, &TFormA::Button4Click);
    BitBtn2 = GlyphButton("BitBtn2", {393, 80, 512, 137}, platform::ProgramText("确定"),
                          glyphs::Tick(), true);
    BitBtn2->OnClick = toolkit::Handler(this, &TFormA::BitBtn2Click);
    Button6 = GlyphButton("Button6", {562, 32, 659, 89}, "Return", glyphs::BackArrow(), false);
    Button6->OnClick = toolkit::Handler(this, &TFormA::Button6Click);

    // Document output draws the QR symbol of a record here; it stays hidden.
    // Its design: the text "123456", automatic encoding, white, auto-size, centred, stretched.
    myQRCode = Place<TZXingQRCodeLi>(this, Panel3, "myQRCode", 504, 36, 50, 50);
    PDF417BarcodeVCL1 = Place<TImage>(this, Panel3, "PDF417BarcodeVCL1", 16, 112, 1, 1);
    nouse = Place<TMemo>(this, Panel3, "nouse", 464, 24, 97, 73);
    nouse->SetText("nouse");

    for (TControl* hidden : std::initializer_list<TControl*>{
             ComboBox1, ComboBox2, btnLoadfile, Edit1, Memo1, DateTimePicker1, Button1, Button2,
             Button3, sysbtn, Button4, BitBtn2, myQRCode, nouse}) {
        hidden->Hide();
    }
}

TBitBtn* TFormA::GlyphButton(const char* name, TRect bounds, const std::string& caption,
                             const TBitmap& glyph, bool isDefault) {
    auto* button = Place<TBitBtn>(this, Panel3, name, bounds.Left, bounds.Top, bounds.Width(),
                                  bounds.Height());
    button->SetCaption(caption);
    button->SetGlyph(glyph);
    button->SetDefault(isDefault);
    return button;
}

void TFormA::Timer2Timer(TObject*) {
    Timer2->SetEnabled(false);
    Hide();
    if (LoginForm != nullptr) {
        LoginForm->Show();
    }
}

void TFormA::FormHide(TObject*) {
    EnableMainWindow();
    N2->SetVisible(false);
    N3->SetVisible(false);
    N4->SetVisible(false);
    N5->SetVisible(false);
    sysbtn->Hide();
    HideWizardInputs();
    FreeCanvasControls();
}

void TFormA::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = false;
    Hide();
    EnableMainWindow();
    ResetSearchButton();
}

void TFormA::FormResize(TObject*) {
    const int width = Width();
    Button6->SetLeft(width - Button6->Width() - 40);
    myQRCode->SetLeft(width - Button6->Width() - 98);
}

void TFormA::Button6Click(TObject*) {
    ResetSearchButton();
    Hide();
}

void TFormA::EnableMainWindow() {
    if (mainForm != nullptr) {
        mainForm->SetEnabled(true);
    }
}

void TFormA::ResetSearchButton() {
    if (mainForm != nullptr && mainForm->EditorMode == emSearch) {
        mainForm->seabtn->SetCaption("Search");
        mainForm->seabtn->Font()->SetColor(clWindowText);
    }
}

void TFormA::HideWizardInputs() {
    ComboBox1->Hide();
    ComboBox1->Items()->Clear();
    ComboBox1->SetText("");
    Memo1->Hide();
    Memo1->SetText("");
    Edit1->Hide();
    Edit1->SetText("");
    DateTimePicker1->Hide();
}

void TFormA::FreeCanvasControls() {
    ++m_canvasGeneration;
    for (int i = dy96Form->ControlCount() - 1; i >= 0; --i) {
        TControl* control = dy96Form->Controls(i);
        if (dynamic_cast<TCustomEdit*>(control) != nullptr ||
            dynamic_cast<TLabel*>(control) != nullptr ||
            dynamic_cast<TComboBox*>(control) != nullptr ||
            dynamic_cast<TButton*>(control) != nullptr ||
            dynamic_cast<TDateTimePicker*>(control) != nullptr ||
            dynamic_cast<TImage*>(control) != nullptr) {
            delete control;
        }
    }
}
