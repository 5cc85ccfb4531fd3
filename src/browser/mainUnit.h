#pragma once

// The main window: the open register's title, the filter and quick-search row, the record list,
// the command buttons and the status bar, and the open-register state every other window reads.

#include "components/CoreScanner.h"
#include "components/SPComm.h"
#include "store/BridgeQueryReply.h"
#include "toolkit/Toolkit.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the record window does when it is shown (EditorMode).
inline constexpr int emInsert = 1;
inline constexpr int emModify = 2;
inline constexpr int emSearch = 3;
inline constexpr int emScanEntry = 4;

namespace store {
class Backend;
struct SearchPlan;
} // namespace store

class TmainForm : public TForm {
public:
    // Builds the controls, menus and timers, then runs FormCreate (through the toolkit's
    // creation guard).
    explicit TmainForm(TComponent* owner);

    // Top area.
    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr; // display name of the open register
    TBitBtn* BitBtn2 = nullptr;
    TComboBox* ComboBox1 = nullptr; // quick-search field
    TEdit* Edit3 = nullptr;         // quick-search value
    TDateTimePicker* DateTimePicker1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TCheckBox* CheckBox4 = nullptr; // last N records
    TEdit* Edit1 = nullptr;
    TCheckBox* CheckBox1 = nullptr; // records of the last N days
    TEdit* Edit2 = nullptr;
    TLabel* Label4 = nullptr; // web site
    TBitBtn* sysbtn = nullptr;

    TListView* ListView1 = nullptr;

    // Bottom area.
    TPanel* Panel2 = nullptr;
    TSpeedButton* newbtn = nullptr;
    TSpeedButton* edtbtn = nullptr;
    TSpeedButton* seabtn = nullptr; // its caption is the search state
    TSpeedButton* Button6 = nullptr;
    TSpeedButton* bakbtn = nullptr;
    TStatusBar* StatusBar1 = nullptr;

    // The list's right-click menu.
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* N20 = nullptr; // tick all
    TMenuItem* N19 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* N4 = nullptr;
    // Tools.
    TPopupMenu* PopupMenu2 = nullptr;
    TMenuItem* N14 = nullptr;
    TMenuItem* N5 = nullptr;
    TMenuItem* N16 = nullptr;
    TMenuItem* N18 = nullptr;
    TMenuItem* N17 = nullptr;
    TMenuItem* N8 = nullptr;
    TMenuItem* N21 = nullptr;
    TMenuItem* N9 = nullptr;
    TMenuItem* N10 = nullptr;
    TMenuItem* N11 = nullptr;
    TMenuItem* N6 = nullptr;
    TMenuItem* N7 = nullptr;
    // Registers (filled by the login).
    TPopupMenu* PopupMenu4 = nullptr;
    // Import/export.
    TPopupMenu* PopupMenu5 = nullptr;
    TMenuItem* Execl1 = nullptr;
    TMenuItem* Execl2 = nullptr;

    TTimer* Timer1 = nullptr; // maximises once
    TTimer* Timer2 = nullptr; // keeps the login window hidden after a login
    TComm* Comm1 = nullptr;   // a barcode reader's serial port; nothing opens it
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    // Where this window parses bridge query replies.
    BridgeQueryReply XMLDocument1;

    std::int32_t LoginHideTicks = 0;

    // The open register.
    std::string DbPath;
    std::string IniPath;
    std::string TemplatePath;
    std::string CurTable; // empty when no register is open
    int FieldCount = 0;
    int EditorMode = 0;
    // Field i of the register at index i - 1. FieldNames hold ItemName as stored (HexText);
    // the other texts are decoded.
    std::vector<int> FieldModels;
    std::vector<std::string> FieldNames;
    std::vector<std::string> FieldFormats;
    std::vector<std::string> FieldTips;
    std::vector<std::string> FieldDefaults;

    // Loads register TN into the open-register state and the list under the last-N filters.
    void OpenTROV(const std::string& TN);

    void FormCreate(TObject* Sender);
    void newbtnClick(TObject* Sender);
    void edtbtnClick(TObject* Sender);
    void seabtnClick(TObject* Sender);
    void bakbtnClick(TObject* Sender);
    void Edit1KeyPress(TObject* Sender, char& Key);
    void Edit1Change(TObject* Sender);
    void Edit2Change(TObject* Sender);
    void CheckBox4Click(TObject* Sender);
    void N20Click(TObject* Sender);
    void ListView1CustomDrawItem(TObject* Sender, TListItem* Item, TCustomDrawState State,
                                 bool& DefaultDraw);
    void sysbtnClick(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void Button6Click(TObject* Sender);
    void N21Click(TObject* Sender);
    void N6Click(TObject* Sender);
    void Label4Click(TObject* Sender);
    void N7Click(TObject* Sender);
    // Import/export menu: spreadsheet import and export.
    void Execl1Click(TObject* Sender);
    void Execl2Click(TObject* Sender);
    // The window's system command (minimise, maximise, close ...), command word as given.
    void WMSysCommand(unsigned commandWord) override;
    void FormResize(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Timer2Timer(TObject* Sender);

    // Ticked records and clearing the register (RecordDelete.cpp).
    void delbtnClick(TObject* Sender);
    void clrbtnClick(TObject* Sender);
    // Every item of the register menu (RegisterMenuCommands.cpp).
    void myMenuItemClick(TObject* Sender);
    // Closing and the login switch save the list settings and end the process (Closing.cpp).
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void N14Click(TObject* Sender);
    // Backup and restore of the local database (Backup.cpp).
    void N9Click(TObject* Sender);
    void N10Click(TObject* Sender);
    // The user manager and the change of one's own password (UserCommands.cpp).
    void N5Click(TObject* Sender);
    void N16Click(TObject* Sender);

    // Barcode intake (ScannerIntake.cpp): scans from the scanner service and the serial port
    // look up the records carrying the scanned code in the four document registers.
    TCCoreScanner* CCoreScanner1 = nullptr; // nothing connects it
    void CCoreScanner1BarcodeEvent(TObject* Sender, short eventType, std::string& scanData);
    void Comm1ReceiveData(TObject* Sender, const char* Buffer, std::uint16_t BufferLength);
    void N17Click(TObject* Sender);
    void FindRecordsByBarcode(const std::string& code);
    // A scanned text: a standard document code is set aside, any other is looked up.
    void DispatchScan(const std::string& text);

    // Set by a restore: the close starts a fresh copy of the program after its writes.
    bool RestartAfterClose = false;

    // Quick search (QuickSearch.cpp).
    void ComboBox1Change(TObject* Sender);
    void ComboBox1Enter(TObject* Sender);
    void ComboBox1KeyPress(TObject* Sender, char& Key);
    void Edit3KeyPress(TObject* Sender, char& Key);
    void SpeedButton1Click(TObject* Sender);

    // Runs a search of the open register and shows the records it found in the list, newest
    // first, with no row selected. False, with the list as it was, when the bridge failed or
    // nothing was found, each after its box ("No found" owned by `owner`, the bridge's by the
    // backend's window). Bridge replies are read into `reply`. Without `tellNoneFound` finding
    // nothing shows no box; `notXmlMessage`, when given, replaces "ErrCode:0404".
    bool ShowFoundRecords(const store::SearchPlan& plan, const store::Backend& backend,
                          BridgeQueryReply& reply, const TWinControl* owner,
                          bool tellNoneFound = true, std::string_view notXmlMessage = {});

private:
    void BuildControls();
    void BuildPanel1();
    void BuildPanel2();
    void BuildMenus();
    void ConnectHandlers();
    void ConnectQuickSearch();
    // The kind of the field chosen for the quick search; fmText when none is chosen.
    int QuickSearchModel() const;
    // Panel 0 of the status bar shows `text` while the mouse moves over `control`.
    void SetMoveHint(TControl& control, const std::string& text);

    // The filter box's change: "0" for an empty box, then a reload when its check box is ticked.
    void FilterEditChanged(TEdit& edit, const TCheckBox& checkBox);
    // Hides and shows the record window again, opaque, in `mode`.
    void ShowRecordWindow(int mode, bool hideFirst);
    // Reloads the open register into the list, if one is open.
    void Reload();

    // Register menu steps: the widths saved before an item acts (false after the network box),
    // the designer started (the process ends when it starts), the open register deleted.
    bool SaveWidthsBeforeMenuCommand();
    void StartDesigner(const std::string& tableArgument);
    void DeleteOpenRegister();

    // The register whose rows the list holds (OpenTROV): a load of another one empties the list
    // first, so that no command acts on the rows of a register that is no longer open.
    std::string m_listedTable;
};

extern TmainForm* mainForm;
