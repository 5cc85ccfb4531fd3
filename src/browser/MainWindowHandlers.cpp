// The main window's own handlers: creation, timers, tick all, painting, the pop-up menus, the
// small tools commands, minimising, resizing and the status-bar hints.

#include "browser/MainTexts.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "platform/DataFolder.h"
#include "platform/DateTime.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

#include <string>

namespace {

std::string AboutText() {
    const std::string cr2 = "\r\r";
    return "Product name: Quarndex Vantrel" + cr2 + "Version: v1.0.0" + cr2 +
           "Release date: 12/08/2016" + cr2 + "Website: " + std::string(browser::kWebSite);
}

} // namespace

void TmainForm::ConnectHandlers() {
    using toolkit::Handler;
    newbtn->OnClick = Handler(this, &TmainForm::newbtnClick);
    N1->OnClick = Handler(this, &TmainForm::newbtnClick);
    edtbtn->OnClick = Handler(this, &TmainForm::edtbtnClick);
    N2->OnClick = Handler(this, &TmainForm::edtbtnClick);
    ListView1->OnDblClick = Handler(this, &TmainForm::edtbtnClick);
    seabtn->OnClick = Handler(this, &TmainForm::seabtnClick);
    bakbtn->OnClick = Handler(this, &TmainForm::bakbtnClick);
    Edit1->OnKeyPress = Handler(this, &TmainForm::Edit1KeyPress);
    Edit2->OnKeyPress = Handler(this, &TmainForm::Edit1KeyPress);
    Edit1->OnChange = Handler(this, &TmainForm::Edit1Change);
    Edit2->OnChange = Handler(this, &TmainForm::Edit2Change);
    CheckBox4->OnClick = Handler(this, &TmainForm::CheckBox4Click);
    CheckBox1->OnClick = Handler(this, &TmainForm::CheckBox4Click);
    N20->OnClick = Handler(this, &TmainForm::N20Click);
    ListView1->OnCustomDrawItem = Handler(this, &TmainForm::ListView1CustomDrawItem);
    sysbtn->OnClick = Handler(this, &TmainForm::sysbtnClick);
    BitBtn2->OnClick = Handler(this, &TmainForm::BitBtn2Click);
    Button6->OnClick = Handler(this, &TmainForm::Button6Click);
    N21->OnClick = Handler(this, &TmainForm::N21Click);
    N6->OnClick = Handler(this, &TmainForm::N6Click);
    Label4->OnClick = Handler(this, &TmainForm::Label4Click);
    N7->OnClick = Handler(this, &TmainForm::N7Click);
    N3->OnClick = Handler(this, &TmainForm::delbtnClick);
    N4->OnClick = Handler(this, &TmainForm::clrbtnClick);
    N14->OnClick = Handler(this, &TmainForm::N14Click);
    N9->OnClick = Handler(this, &TmainForm::N9Click);
    N10->OnClick = Handler(this, &TmainForm::N10Click);
    N5->OnClick = Handler(this, &TmainForm::N5Click);
    N16->OnClick = Handler(this, &TmainForm::N16Click);
    N17->OnClick = Handler(this, &TmainForm::N17Click);
    Comm1->OnReceiveData = Handler(this, &TmainForm::Comm1ReceiveData);
    CCoreScanner1->OnBarcodeEvent = Handler(this, &TmainForm::CCoreScanner1BarcodeEvent);
    OnCloseQuery = Handler(this, &TmainForm::FormCloseQuery);
    Execl1->OnClick = Handler(this, &TmainForm::Execl1Click);
    Execl2->OnClick = Handler(this, &TmainForm::Execl2Click);
    OnResize = Handler(this, &TmainForm::FormResize);
    Timer1->OnTimer = Handler(this, &TmainForm::Timer1Timer);
    Timer2->OnTimer = Handler(this, &TmainForm::Timer2Timer);
    ConnectQuickSearch();

    SetMoveHint(*ListView1, "Hint: Right-click to Select all/Deselect or Delete/Clear");
    SetMoveHint(*BitBtn2, "Hint: Switch table or create/modify/delete table");
    SetMoveHint(*sysbtn, "Hint: Here are some common tools");
    SetMoveHint(*newbtn, "Hint: Insert a new data record");
    SetMoveHint(*edtbtn, "Hint: Modify the currently selected record");
    SetMoveHint(*seabtn, "Hint: Multi-conditions query");
    SetMoveHint(*Button6, "Hint: Import or export data to Excel");
    SetMoveHint(*bakbtn, "Hint: Close this program");
    SetMoveHint(*SpeedButton1, "Hint: Quick query");
    SetMoveHint(*Edit3, "Hint: Quick query");
    for (TControl* filter : {static_cast<TControl*>(CheckBox4), static_cast<TControl*>(Edit1),
                             static_cast<TControl*>(CheckBox1), static_cast<TControl*>(Edit2)}) {
        SetMoveHint(*filter, "");
    }
    SetMoveHint(*Panel1, "Help Tips");
    SetMoveHint(*Label1, "The table name display here");
}

void TmainForm::SetMoveHint(TControl& control, const std::string& text) {
    control.OnMouseMove = [this, text](TObject*, int, int) {
        StatusBar1->Panels()->Items(0)->SetText(text);
    };
}

void TmainForm::FormCreate(TObject* /*Sender*/) {
    Edit1->SetAlignment(taRightJustify);
    Edit2->SetAlignment(taRightJustify);
    const std::string folder = platform::ChooseDataFolder();
    DbPath = platform::DatabasePath(folder);
    IniPath = platform::OptionIniPath(folder);
    DateTimePicker1->SetCurrent(Now());
}

void TmainForm::bakbtnClick(TObject* /*Sender*/) {
    Close();
}

void TmainForm::N20Click(TObject* /*Sender*/) {
    const bool ticked = !N20->Checked();
    N20->SetChecked(ticked);
    N20->SetCaption(std::string(ticked ? browser::kUntickAllCaption : browser::kTickAllCaption));
    TListItems& items = *ListView1->Items();
    items.BeginUpdate();
    for (int row = 0; row < items.Count(); ++row) {
        items[row]->SetChecked(ticked);
    }
    items.EndUpdate();
}

void TmainForm::ListView1CustomDrawItem(TObject* /*Sender*/, TListItem* Item,
                                        TCustomDrawState /*State*/, bool& DefaultDraw) {
    if (Item != nullptr && Item->Index() == ListView1->ItemIndex()) {
        ListView1->Canvas()->Brush()->SetColor(RGB(0, 0, 255));
    }
    DefaultDraw = true;
}

void TmainForm::sysbtnClick(TObject* /*Sender*/) {
    PopupMenu2->PopupAt(*sysbtn, {0, sysbtn->Height()});
}

void TmainForm::BitBtn2Click(TObject* /*Sender*/) {
    PopupMenu4->PopupAt(*BitBtn2, {0, BitBtn2->Height()});
}

void TmainForm::Button6Click(TObject* /*Sender*/) {
    // The point is measured with the Tools button's height, which the import/export menu was
    // laid out against.
    PopupMenu5->PopupAt(*Button6, {20, sysbtn->Height() - 50});
}

void TmainForm::N21Click(TObject* /*Sender*/) {
    DeleteFolderTree(platform::CacheFolder(LoginForm->DataDir));
}

void TmainForm::N6Click(TObject* /*Sender*/) {
    OpenUrl(browser::kHelpPage);
}

void TmainForm::Label4Click(TObject* /*Sender*/) {
    OpenUrl(browser::kWebSite);
}

void TmainForm::N7Click(TObject* /*Sender*/) {
    ShowMessage(AboutText());
}

// Every other command, and the window's own part of a minimise, is the window system's default
// handling, which the screen side performs after this returns.
void TmainForm::WMSysCommand(unsigned commandWord) {
    if (commandWord == SC_MINIMIZE) {
        Application->Minimize();
    }
}

void TmainForm::FormResize(TObject* /*Sender*/) {
    const int width = mainForm->Width();
    sysbtn->SetLeft(width - sysbtn->Width() - 30);
    bakbtn->SetLeft(width - bakbtn->Width() - 30);
    Label4->SetLeft(width - Label4->Width() - 25);
}

void TmainForm::Timer1Timer(TObject* /*Sender*/) {
    Timer1->SetEnabled(false);
    mainForm->SetWindowState(wsMaximized);
}

void TmainForm::Timer2Timer(TObject* /*Sender*/) {
    LoginForm->Hide();
    ++LoginHideTicks;
    if (LoginHideTicks > 500) {
        Timer2->SetEnabled(false);
    }
}
